// The edit core's own reading of YAML: every scalar leaf for display and
// short-key resolution (list elements and alias expansions included, with a
// budget against alias bombs), and the lookup of one path.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "edit/backend.h"
#include "errs/errs.h"
#include "yamlsplice/node.h"

namespace edit {

// The first document of a YAML text, read leniently; root is null when there
// is no document or its content is not a mapping.
struct yamlRoot {
    std::shared_ptr<yamlsplice::Tree> tree;
    const yamlsplice::Node* root = nullptr;
};
errs::Result<yamlRoot> parseRoot(std::string_view data);

// Every scalar leaf in document order; fails with ErrAliasBomb when aliases
// would expand to more than 100000 visits.
errs::Result<std::vector<Entry>> yamlEntries(const yamlsplice::Node* root);

// What the path points at; a duplicated key on the path is an error.
errs::Result<Node> yamlLookup(const yamlsplice::Node* root, const KeyPath& path);

// The node at the path with aliases followed, or null for any dead end.
const yamlsplice::Node* walkNode(const yamlsplice::Node* root, const KeyPath& path);

}  // namespace edit
