// The leaves Set can rewrite in place.
#include <unordered_map>

#include "yamlsplice/blockscalar.h"
#include "yamlsplice/document.h"
#include "yamlsplice/flow.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/spans.h"

namespace yamlsplice {

namespace {

// One mapping on the walk's explicit stack; next marks where to resume once a nested mapping is
// done. The keys of counts are views into the parsed document, which must outlive the stack.
struct Frame {
    const Node* map;
    size_t next = 0;  // index of the next key in content
    std::vector<std::string> path;
    std::unordered_map<std::string_view, int> counts;
};

// Frames for a mapping Set may edit, or nothing when the checks refuse it.
bool open(const Node* m, std::vector<std::string> path, std::vector<Frame>* stack) {
    // A refused mapping leaves the stack as it was, so the walk skips that subtree and goes on.
    if (checkMap(m, rootLabel)) return false;
    Frame f{m, 0, std::move(path), {}};
    // Counting before the walk lets a repeated key drop out at its first occurrence too: a: 1, b:
    // 2, a: 3 leaves only b.
    for (size_t i = 0; i + 1 < m->content().size(); i += 2)
        if (m->content()[i]->isScalar()) ++f.counts[m->content()[i]->value()];
    stack->push_back(std::move(f));
    return true;
}

}  // namespace

errs::Result<std::vector<Leaf>> settableLeaves(std::string_view data) {
    auto parsed = parse(data);
    if (!parsed.ok()) return parsed.error();
    const Doc& d = parsed.value();
    std::vector<Leaf> out;
    if (!d.root || !d.root->isMap()) return out;
    std::vector<Frame> stack;
    open(d.root, {}, &stack);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next + 1 >= f.map->content().size()) {
            stack.pop_back();
            continue;
        }
        const Node* k = f.map->content()[f.next];
        const Node* v = f.map->content()[f.next + 1];
        // Moves on before open can push, since a push may reallocate the stack and leave f
        // dangling.
        f.next += 2;
        if (!k->isScalar() || f.counts[k->value()] > 1 || checkPair(k, v, rootLabel)) continue;
        std::vector<std::string> path = f.path;
        path.emplace_back(k->value());
        if (v->isMap()) {
            open(v, std::move(path), &stack);  // f is invalid from here on
            continue;
        }
        if (!v->isScalar()) continue;
        Span span;
        // The span is only a yes or no here; its contents are not used.
        if (f.map->flow ? v->isEmptyValue() || flowScalarSpan(d, v, &span) : valueLastLine(d, k, v) >= 0)
            out.push_back({std::move(path), std::string(v->value()), k->line, std::string(v->tag())});
    }
    return out;
}

}  // namespace yamlsplice
