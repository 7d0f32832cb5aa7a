// Where scalars and blocks stand in the text: the byte range of a one-line
// scalar, the place of an empty value, and the line scans that find the end
// of a block.
#pragma once

#include <cstddef>
#include <string_view>

#include "errs/errs.h"
#include "yamlsplice/document.h"

namespace yamlsplice {

struct Span {
    size_t start = 0;
    size_t end = 0;
};

// The byte range of a scalar written on one line; false when it continues on
// another line or cannot be located.
bool scalarSpan(const Doc& d, const Node* n, Span* out);
// Whether "k: " followed by the span reads as a scalar with the node's text.
bool spanReadsAs(std::string_view span, const Node* n);
// Just after the colon that introduced an empty value; false when not found.
bool colonEnd(const Doc& d, const Node* n, size_t* out);

// Line indexes are 0-based. The last line of the container's own content
// after firstLine, for a block whose keys (or, in list mode, dashes) stand at
// indentation b.
long blockLastContentAt(const Doc& d, const Node* container, long firstLine, long b, bool listMode);
// As blockLastContentAt, but also taking in the comments indented deeper than
// b that follow, which belong to the block's last entry.
long blockEndAt(const Doc& d, const Node* container, long firstLine, long b, bool listMode);
// Refuses inserting after a block whose last value ends where neither the
// line scan nor the value's own extent can tell (a block scalar that cannot
// be located).
errs::Error checkTail(const Doc& d, const Node* container, std::string_view label);

// Leading spaces of a line (tabs do not count).
long indentOf(std::string_view text);
// Blank (spaces and tabs only) and comment lines.
bool isBlank(std::string_view text);
bool isComment(std::string_view text);

}  // namespace yamlsplice
