// What list insertion learns from the elements around the insertion point.
#pragma once

#include <cstddef>

#include "yamlsplice/node.h"
#include "yamlsplice/render.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// The quoting of the scalar at the relative path rel inside the nearest
// element of list that has one there, looking before index first; plain
// when none has.
Style neighborStyle(const Node* list, size_t index, const Path& rel);

}  // namespace yamlsplice
