// What the edit core shows: the listing of leaves and the line diff of a
// change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/doc.h"
#include "edit/write.h"

namespace edit {

struct DiffLine {
    char Sign = '+';   // '-' old content, '+' new content
    int Line = 0;      // 1-based, in the old content for '-', in the new for '+'
    std::string Text;  // without its line ending
};

// Lines without their endings; a leading byte-order mark is skipped, one
// final line feed does not start another line.
std::vector<std::string_view> splitLines(std::string_view content);

// One changed block between the common head and the common tail.
std::vector<DiffLine> Diff(std::string_view oldContent, std::string_view newContent);

// The diff between the document and the result's content; INI both sides in UTF-8.
std::vector<DiffLine> DiffOf(const Doc& d, const Result& r);

std::string FormatDiff(const std::vector<DiffLine>& lines);

// Columns of key, value and line; with mask, values of secret keys are "***"
// and passwords in URLs are hidden.
std::string FormatEntries(const std::vector<Entry>& entries, bool mask);

// A value as shown; with mask, "***" for a non-empty secret and the value
// with its URL passwords hidden otherwise.
std::string DisplayValue(const KeyPath& path, std::string_view value, int line, std::string_view tag, bool mask);
// The same for a leaf, which may be secret through an alias too.
std::string DisplayValue(const Entry& leaf, bool mask);
// A value that is not secret by its key, as the masked side shows it: with
// its URL passwords hidden (mask), or unchanged; quoted when Printable quotes.
std::string shownValue(std::string_view value, bool mask);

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
