// The syntax a door checks or shows on its own, by the rules the operations
// apply: key texts, list indexes, type names and encoding names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace ops {

// The key text of a path, as a user writes it.
std::string KeyText(const std::vector<std::string>& path);

// A canonical list index: decimal digits, no leading zero (except "0"), fits a
// signed 64-bit integer. Sets *value when it is one.
bool ListIndex(std::string_view text, int64_t* value);

// The type name normalised: "", "str", "int", "float" or "bool"; its refusal
// otherwise.
errs::Result<std::string> ParseType(std::string_view text);

// The refusal of an encoding name that names no encoding; none when it does.
errs::Error CheckEncoding(std::string_view text);

}  // namespace ops
