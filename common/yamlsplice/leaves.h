// Reading a parsed tree: the leaves a listing shows (list elements and alias
// expansions included, with a budget against alias bombs), the lookup of one
// path, and the narrower list of the leaves Set can rewrite in place.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/navigate.h"
#include "yamlsplice/node.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// Every scalar leaf below root in document order, as Document::Leaves.
errs::Result<std::vector<Leaf>> walkLeaves(const Node* root, const SecretTest& secret);

// The members of mappings indexed by key text, so that many lookups in one
// document do not scan the same mapping again. A mapping is scanned the first
// few times and indexed only when it is looked into more often (short-key
// resolution does): a single dotted path then costs no index at all.
class KeyIndex {
public:
    struct Hit {
        const Node* key = nullptr;  // first occurrence
        const Node* value = nullptr;
        const Node* second = nullptr;  // a second occurrence, if any
    };
    // The entry whose scalar key is exactly text; key null when none.
    Hit find(const Node* map, std::string_view text);

private:
    struct Members {
        int scans = 0;
        bool built = false;
        std::unordered_map<std::string_view, Hit> byKey;
    };
    std::unordered_map<const Node*, Members> maps_;
};

// What the path below root points at, as Document::Lookup. With an index,
// mappings are scanned once across calls.
errs::Result<Found> lookupPath(const Node* root, const Path& path, KeyIndex* index = nullptr);

// The node at the path with aliases followed, or null for any dead end (a
// repeated key among them).
const Node* nodeAt(const Node* root, const Path& path);

// The leaves Set can replace in place (no list elements, aliases, anchors,
// block scalars or mappings the editor refuses), after the checks of a
// whole text for editing.
errs::Result<std::vector<Leaf>> settableLeaves(std::string_view data);

}  // namespace yamlsplice
