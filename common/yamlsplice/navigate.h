// The path check, the steps down a key path and the structure checks that
// every write operation runs on its way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/node.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// The segments joined with ".".
std::string joinPath(const Path& path);
errs::Error checkPath(const Path& path);

// A non-empty decimal without a leading zero that fits a signed 64-bit integer.
bool canonicalIndex(std::string_view s, int64_t* out);

// One mapping entry; key is null when the key is not there.
struct Pair {
    const Node* key = nullptr;
    const Node* value = nullptr;
};
// The entry whose key is a scalar with exactly this text; a second one refuses.
errs::Result<Pair> lookup(const Node* mapping, std::string_view key, std::string_view label);

errs::Error checkMap(const Node* mapping, std::string_view label);
errs::Error checkPair(const Node* key, const Node* value, std::string_view label);
errs::Error checkSeq(const Node* seq, std::string_view label);
errs::Error checkElem(const Node* elem, std::string_view label);

// One step into a list by a canonical index.
errs::Result<const Node*> seqElem(const Node* seq, std::string_view segment, std::string_view parentLabel,
                                  std::string_view ownLabel);

// One step down a path from a list or a mapping, after the structure checks
// of the container and of what the step reaches: a list gives the element
// (key null), a mapping its entry (key and value null when the key is not
// there). line is the line of the key or element.
struct Step {
    const Node* key = nullptr;
    const Node* value = nullptr;
    int line = 0;
};
errs::Result<Step> stepDown(const Node* container, std::string_view segment, std::string_view parentLabel,
                            std::string_view ownLabel);

// One step of a descent: the container looked into, what the step reached,
// the label of the path so far and whether its segment is the last one.
struct Descent {
    const Node* container;
    Step step;
    std::string_view label;
    bool last;
};
// What a visit tells the descent: go on into what the step reached (a list
// or a mapping), or stop there.
enum class Descend { on, stop };
using DescentVisit = std::function<errs::Result<Descend>(const Descent&)>;
// Walks the path down from the root mapping, one stepDown per segment, and
// hands every step to visit; the first error, of a step or of a visit, ends
// the walk and is returned.
errs::Error descend(const Node* root, const Path& path, const DescentVisit& visit);

// The label of a path prefix: segments 0..i joined with ".".
std::string prefixLabel(const Path& path, size_t i);

}  // namespace yamlsplice
