// The edit core's own reading of YAML: every scalar leaf for display and
// short-key resolution (list elements and alias expansions included, with a
// budget against alias bombs), and the lookup of one path.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "edit/backend.h"
#include "errs/errs.h"
#include "yamlsplice/node.h"

namespace edit {

// Every scalar leaf in document order; fails with ErrAliasBomb when aliases
// would expand to more than 100000 visits.
errs::Result<std::vector<Entry>> yamlEntries(const yamlsplice::Node* root);

// The members of mappings indexed by key text, so that many lookups in one
// document do not scan the same mapping again. A mapping is scanned the first
// few times and indexed only when it is looked into more often (short-key
// resolution does): a single dotted path then costs no index at all.
class yamlKeyIndex {
public:
    struct hit {
        const yamlsplice::Node* key = nullptr;     // first occurrence
        const yamlsplice::Node* value = nullptr;
        const yamlsplice::Node* second = nullptr;  // a second occurrence, if any
    };
    // The entry whose scalar key is exactly text; key null when none.
    hit find(const yamlsplice::Node* map, std::string_view text);

private:
    struct members {
        int scans = 0;
        bool built = false;
        std::unordered_map<std::string_view, hit> byKey;
    };
    std::unordered_map<const yamlsplice::Node*, members> maps_;
};

// What the path points at; a duplicated key on the path is an error. With an
// index, mappings are scanned once across calls.
errs::Result<Node> yamlLookup(const yamlsplice::Node* root, const KeyPath& path, yamlKeyIndex* index = nullptr);

// The node at the path with aliases followed, or null for any dead end.
const yamlsplice::Node* walkNode(const yamlsplice::Node* root, const KeyPath& path);

}  // namespace edit
