// The one splice an edit makes, and the encoding marks every editor checks
// at the start of a text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace editkit {

// Replace body[start, end) with text.
struct Splice {
    size_t start = 0;
    size_t end = 0;
    std::string text;
};

// The new content: prefix (a byte-order mark kept as it was, or nothing),
// then body with the splice applied, built in one allocation.
std::string Apply(std::string_view prefix, std::string_view body, const Splice& s);
std::string Apply(std::string_view prefix, std::string_view body, size_t start, size_t end,
                  std::string_view text);

constexpr std::string_view kUTF8BOM = "\xEF\xBB\xBF";

inline bool StartsWithUTF8BOM(std::string_view data) { return data.starts_with(kUTF8BOM); }

// A UTF-16 byte-order mark, either byte order; the editors refuse such text.
inline bool StartsWithUTF16BOM(std::string_view data) {
    return data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF");
}

}  // namespace editkit
