// The path check, the steps down a key path and the structure checks that
// every write operation runs on its way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/node.h"

namespace yamlsplice {

using Path = std::vector<std::string>;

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

// The label of a path prefix: segments 0..i joined with ".".
std::string prefixLabel(const Path& path, size_t i);

}  // namespace yamlsplice
