// The read side on a scanned document: path checks, path resolution, the
// list of scalar leaves and the lookup of one path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "jsonsplice/document.h"
#include "jsonsplice/jsonsplice.h"

namespace jsonsplice {

// An array index segment: 1 to 9 ASCII digits without a leading zero ("0"
// itself is one).
std::optional<size_t> index(std::string_view segment);

// Refuses an empty path, an empty segment and a segment that is not UTF-8.
errs::Error checkPath(const std::vector<std::string>& path);

// Where a path leads in a document that has a root.
struct Resolved {
    bool found = false;
    // found: the node, the line of its key (or element), that line's leading
    // white space and its position within its parent.
    size_t node = noNode;
    size_t line = 0;
    std::string_view indent;
    size_t index = 0;
    // missing: the deepest existing container and the position in the path
    // of the first segment that does not exist under it.
    size_t parent = noNode;
    size_t depth = 0;
};

errs::Result<Resolved> resolve(const Doc& doc, const std::vector<std::string>& path);

// The leaves and the lookup on a document already scanned.
errs::Result<std::vector<Leaf>> leavesOf(const Doc& doc);
errs::Result<Found> lookupIn(const Doc& doc, const std::vector<std::string>& path);

}  // namespace jsonsplice
