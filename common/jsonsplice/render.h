// New JSON text: the render tree of a value and its layout in the file's own
// style. Rendering is iterative, so a deep literal costs no stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "jsonsplice/document.h"

namespace jsonsplice {

struct RNode {
    Kind kind = KindScalar;
    std::string lit;  // a scalar's exact JSON text
    size_t first = 0;  // children: kids[first, first+count), keys parallel (unquoted)
    size_t count = 0;
};

struct RTree {
    std::vector<RNode> nodes;
    std::vector<size_t> kids;
    std::vector<std::string> keys;
    size_t root = noNode;

    size_t add(Kind kind, std::string lit = {});
    void setChildren(size_t n, std::vector<std::string> childKeys, const std::vector<size_t>& kidNodes);
};

// A JSON string literal: quote, backslash and control characters escaped,
// U+2028 and U+2029 as \u escapes, everything else as UTF-8 unchanged.
std::string encodeString(std::string_view text);

// The shortest text that reads back as d, in ECMAScript's number form except
// that negative zero keeps its sign. d must be finite.
std::string formatNumber(double d);

// The render tree of a scanned literal: keys and members in order, strings
// re-encoded, numbers as spelled; the literal's own layout is dropped.
RTree toRender(const Doc& literal);

// Wraps tree in single-member objects, one per segment, the last innermost.
RTree nest(const std::vector<std::string>& segments, size_t from, RTree tree);

struct Style {
    std::string_view colon;
    std::string_view comma;
};

struct Layout {
    std::string_view unit;
    std::string_view eol;
};

// Appends the text of tree. Multi-line mode lays every nested object and array
// out over several lines, indented from indent; single-line mode keeps
// everything on one line.
//
// Indentation grows with depth, so a deeply nested literal would grow with
// the square of its depth in multi-line mode. Past a budget generous for any
// real value (linear in the tree's size), rendering stops and returns false.
bool render(const RTree& tree, std::string_view indent, bool multiline, Style style, Layout layout,
            std::string& out);

}  // namespace jsonsplice
