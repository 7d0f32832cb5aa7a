// What the edit core shows, beyond what the face (edit/edit.h) declares: the
// line diff and the forms of keys and values in listings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/doc.h"
#include "edit/edit.h"
#include "edit/write.h"

namespace edit {

// Lines without their endings; a leading byte-order mark is skipped, one
// final line feed does not start another line.
std::vector<std::string_view> splitLines(std::string_view content);

// One changed block between the common head and the common tail.
std::vector<DiffLine> Diff(std::string_view oldContent, std::string_view newContent);

// A value as shown; with mask, "***" for a non-empty secret and the value
// with its URL passwords hidden otherwise.
std::string DisplayValue(const KeyPath& path, std::string_view value, int line, std::string_view tag, bool mask);

// The value unchanged, or quoted with escapes when it holds control
// characters or line separators.
std::string Printable(std::string_view value);
// A key as listings show it: its key text, with every segment that holds a
// line break, tab or other control character quoted and escaped, so that one
// value stays one row.
std::string DisplayKey(const KeyPath& path);

// The text padded with spaces to width characters.
std::string pad(std::string_view text, size_t width);

// The quoted form of Printable, always applied.
std::string quoteValue(std::string_view value);

}  // namespace edit
