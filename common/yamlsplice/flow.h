// Flow collections ([a, b], {x: 1}): where their items stand in the text,
// how a scalar inside one is written, and the splices that remove an item or
// add one in the style of its neighbours (separator spacing, one item per
// line with the neighbours' indentation and trailing-comma habit).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/document.h"
#include "yamlsplice/literal.h"
#include "yamlsplice/render.h"
#include "yamlsplice/spans.h"
#include "yamlsplice/value.h"

namespace yamlsplice {

// Whether the editor changes this flow collection: nothing in it carries an
// anchor or an explicit tag, is an alias or a merge key. Such collections are
// refused as a whole, with the message flow collections always had.
bool flowEditable(const Node* c);

// One item of a flow collection: a list element, or a mapping entry from its
// key to the end of its value. comma is the offset of the comma after it
// (npos when none).
struct FlowItem {
    size_t start = 0;
    size_t end = 0;
    size_t comma = std::string_view::npos;
};

struct FlowLayout {
    size_t open = 0;   // the [ or {
    size_t close = 0;  // the matching ] or }
    std::vector<FlowItem> items;
    std::vector<size_t> comments;  // offsets of the # of comments inside
};

// The layout of a flow collection; false when the text cannot be matched
// item by item with the parsed children.
bool flowLayout(const Doc& d, const Node* c, FlowLayout* out);

// The byte range of a scalar inside a flow collection written on one line.
bool flowScalarSpan(const Doc& d, const Node* n, Span* out);

// A value written so that it reads back unchanged inside a flow collection,
// where a plain scalar may not hold , [ ] { } among others.
errs::Result<std::string> renderFlow(const Generic& v, Style preferred);
// A key written so that it reads back unchanged inside a flow mapping.
errs::Result<std::string> renderFlowKey(std::string_view k);
// "k1: {k2: value}": a new entry of a flow mapping, one level per segment.
errs::Result<std::string> flowEntry(const Path& segments, const Generic& v);
// A literal element written in flow style; scalars take the quoting of the
// list's neighbouring elements.
errs::Result<std::string> flowElem(const Node* list, size_t index, const RNode& r);

// Removes item i with its separator; a collection left with no item reads
// [] or {}.
errs::Result<Edit> flowRemove(const Doc& d, const Node* c, size_t i, std::string_view label);
// Adds an item before item i (i equal to the count appends).
errs::Result<Edit> flowAdd(const Doc& d, const Node* c, size_t i, std::string_view text, std::string_view label);

// Unset of a scalar member of a flow collection: the element, or the entry
// whose key is key.
errs::Result<Outcome> unsetFlow(const Doc& d, const Path& path, const Node* c, const Node* key, const Node* value);

}  // namespace yamlsplice
