// The new value as the edit core takes it: text, typed later by the old node,
// the forced type or the JSON-literal flag.
#pragma once

#include <string>

#include "errs/errs.h"
#include "ops/ops.h"

namespace ops {

// Text stays as it is. A JSON value: null is empty text (or "null" as a JSON
// literal), a boolean "true"/"false", a number its shortest decimal form
// without an exponent, a string itself, and an object or array compact JSON
// with sorted keys, allowed only as a JSON literal.
errs::Result<std::string> ValueText(const Input& value, bool json);

}  // namespace ops
