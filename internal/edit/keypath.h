// Key paths: the dotted key syntax shared by every format and front door.
//
//   server.port   lista.0.host   projects."C:/x/a.b".name
//
// A segment holding a dot or a double quote (or only white space) is written in
// double quotes, with a backslash before an inner double quote or backslash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace edit {

using KeyPath = std::vector<std::string>;

// The segments of a key text; errors name the whole key.
errs::Result<KeyPath> SplitKey(std::string_view key);

// The key text of a path; SplitKey(JoinKey(p)) == p for every path of
// non-empty segments.
std::string JoinKey(const KeyPath& path);

// Whether JoinKey must quote the segment.
bool needsQuote(std::string_view segment);

// A canonical list index: decimal digits, no leading zero (except "0"), fits a
// signed 64-bit integer. Sets *value when it is one.
bool index(std::string_view segment, int64_t* value = nullptr);

}  // namespace edit
