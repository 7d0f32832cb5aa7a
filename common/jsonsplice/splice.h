// Planning the one splice of an edit: where new text goes, what it replaces,
// and the layout it takes from the container that receives it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editkit/splice.h"
#include "errs/errs.h"
#include "jsonsplice/document.h"
#include "jsonsplice/render.h"

namespace jsonsplice {

using editkit::Splice;

// The colon text and comma spacing for new text in container (noNode: none).
Style styleFor(const Doc& doc, size_t container);
// The indentation of the last child that begins its line.
std::optional<std::string_view> childIndent(const Doc& doc, size_t container);
// Whether an empty container receiving its first child is laid out over lines.
bool emptyMulti(const Doc& doc, size_t container);

errs::Result<Splice> replaceValue(const Doc& doc, size_t node, std::string_view indent, const RTree& tree);
errs::Result<Splice> insertMember(const Doc& doc, size_t object, std::string_view key, const RTree& tree);
errs::Result<Splice> appendElem(const Doc& doc, size_t array, const RTree& tree);
errs::Result<Splice> insertElem(const Doc& doc, size_t array, size_t at, const RTree& tree);
Splice removeChild(const Doc& doc, size_t container, size_t index);
errs::Result<Splice> newRoot(const Doc& doc, const std::vector<std::string>& path, const RTree& tree);

// Every splice that writes new text fails when that text would be too large
// to render (a literal nested too deep for the file's multi-line layout).

// The new content: bom, body before the splice, its text, body after it.
std::string apply(const Doc& doc, const Splice& s);

}  // namespace jsonsplice
