// Reading the tool call's arguments (name → JSON value).
#pragma once

#include <cstdint>
#include <string>

#include "errs/errs.h"
#include "mcp/types.h"

namespace brix {

// The value when it is a string, else empty text.
std::string textArg(const mcp::Json& args, const char* name);
// True for the boolean true, "true" in any case, or "1".
bool flag(const mcp::Json& args, const char* name);
// A list index: a non-negative whole number up to 2147483647, or such a
// number's text.
errs::Result<int64_t> indexArg(const mcp::Json& args, const char* name);

}  // namespace brix
