// Scalars whose text runs over several lines: block scalars (| and >, with
// their chomping and indentation indicators) and plain or quoted scalars
// continued on following lines. Where such a text stands, where it ends, and
// how a new value takes its place.
#pragma once

#include <cstddef>
#include <string_view>

#include "errs/errs.h"
#include "yamlsplice/document.h"
#include "yamlsplice/spans.h"
#include "yamlsplice/value.h"

namespace yamlsplice {

// Line indexes below are 0-based.
struct BlockScalar {
    size_t indicator = 0;    // body offset of the | or >
    size_t headerEnd = 0;    // just past the chomping and indentation indicators
    long headerLine = 0;     // the line of the indicator
    long parentIndent = 0;   // the indentation the content is relative to
    long contentIndent = 0;  // the content's indentation; 0 when it has no line
    char chomp = 0;          // '-' (strip), '+' (keep) or 0 (clip)
    int explicitIndent = 0;  // the indentation indicator, 0 when none
    long lastContent = 0;    // the last non-blank content line (headerLine when none)
    long lastBlank = 0;      // the last of the blank lines after it (lastContent when none)

    // The scalar's own last line: the blank lines after a kept block are its content.
    long lastLine() const { return chomp == '+' ? lastBlank : lastContent; }
};

// The indentation a value's block content is relative to: the column of its
// key, or of the dash of the list element it is (key == value). -1 when the
// dash cannot be found.
long parentIndentOf(const Doc& d, const Node* key, const Node* value);

// Locates a block scalar whose content is relative to parentIndent; false
// when its indicator or content cannot be found where the parser put it.
bool blockScalarAt(const Doc& d, const Node* n, long parentIndent, BlockScalar* out);

// The byte range of a plain or quoted scalar, one line or several.
bool wholeScalarSpan(const Doc& d, const Node* n, Span* out);

// The last line of the text of a scalar value (the key's line for an empty
// value); -1 when its extent cannot be determined.
long valueLastLine(const Doc& d, const Node* key, const Node* value);

// The last line of a container's text, its last value followed down to a
// leaf, where the line scans cannot see it (a block scalar's kept blank
// lines, the closing bracket of a flow collection); -1 when unknown, and for
// a block scalar that ends the text without a final line break and does not
// strip: a line after it would change its value.
long tailLastLine(const Doc& d, const Node* container);

// The splice that writes v in place of a block scalar. A text with a line
// break keeps the block style with the block's indentation, its chomping
// indicator chosen for the value's trailing line breaks; a text without one,
// or a value of another kind, goes on the key's line as any scalar would; a
// text the block style cannot hold is written double-quoted there.
errs::Result<Edit> replaceBlockScalar(const Doc& d, std::string_view label, const Node* key, const Node* value,
                                      const Generic& v);

}  // namespace yamlsplice
