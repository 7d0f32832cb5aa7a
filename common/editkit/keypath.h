// The key-path rules the four editors share: how a path is checked and shown
// in their messages, and the two ways a segment can name a list element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace editkit {

// The first count segments joined by dots (every segment by default), as the
// editors' messages show a path: segments are not quoted.
std::string JoinPath(const std::vector<std::string>& path, size_t count = SIZE_MAX);

// The first count segments (every segment by default) as a user writes them
// in one key: joined by dots, a segment holding a dot or a double quote (or
// only white space) in double quotes, with a backslash before an inner double
// quote or backslash.
std::string KeyText(const std::vector<std::string>& path, size_t count = SIZE_MAX);
// Whether KeyText quotes the segment.
bool NeedsQuote(std::string_view segment);

// A label cut to a readable length for a message: at most max bytes of it,
// ending on a whole UTF-8 character, then "…"; a shorter label unchanged.
std::string ShortLabel(std::string_view label, size_t max = 200);

// What a segment must be beyond non-empty.
enum class Segments { AnyBytes, ValidUTF8 };

// A path has at least one segment ("üres kulcs"); its segments are checked in
// order and the first bad one decides: empty, or, where the format stores keys
// as UTF-8 text, not valid UTF-8.
errs::Error CheckPath(const std::vector<std::string>& path, Segments rule);

// A canonical list index: ASCII digits, no leading zero unless it is "0",
// within the signed 64-bit range.
std::optional<int64_t> CanonicalIndex(std::string_view segment);

// The shorter index rule of array addressing in JSON and TOML: a canonical
// index of one to nine digits.
std::optional<size_t> ShortIndex(std::string_view segment);

}  // namespace editkit
