/*
 * Stores JSON values in flat, append-only arrays and provides the lookup, comparison and update
 * that an edit's proof relies on. A container owns one contiguous range in kids with its names at
 * the same positions in keys, so giving it another child means writing a fresh range and leaving
 * the old one unreferenced. expectSet walks a path with slot, then grafts a copy of the new value
 * into the tree. Loops with explicit queues or stacks replace recursion, so deep nesting cannot
 * exhaust the call stack.
 */
#include "jsonsplice/valuetree.h"

#include <utility>

#include "jsonsplice/lookup.h"

namespace jsonsplice {

size_t VTree::add(char kind, std::string_view str) {
    VNode n;
    n.kind = kind;
    n.strAt = static_cast<VIndex>(text.size());
    n.strLen = static_cast<VIndex>(str.size());
    text.append(str);
    nodes.push_back(n);
    return nodes.size() - 1;
}

VKey VTree::keep(std::string_view name) {
    VKey k{static_cast<VIndex>(text.size()), static_cast<VIndex>(name.size())};
    text.append(name);
    return k;
}

void VTree::setChildren(size_t n, const std::vector<VKey>& childKeys, const std::vector<size_t>& kidNodes) {
    // Must be read before the push, as it marks where the new range begins. Both lists need the
    // same length, or kids and keys drift apart for every later node.
    nodes[n].first = vindex(kids.size());
    nodes[n].count = vindex(kidNodes.size());
    for (size_t k : kidNodes) kids.push_back(vindex(k));
    keys.insert(keys.end(), childKeys.begin(), childKeys.end());
}

size_t VTree::graft(const VTree& other, size_t node) {
    // Breadth first, so that every copied container gets its children as one
    // contiguous range.
    size_t top = add(other.nodes[node].kind, other.str(node));
    std::vector<std::pair<size_t, size_t>> queue{{node, top}};
    for (size_t q = 0; q < queue.size(); ++q) {
        auto [src, dst] = queue[q];
        // This reference has to survive the add calls below, which can reallocate this tree's
        // nodes; other must therefore be a different tree.
        const VNode& s = other.nodes[src];
        if (s.count == 0) continue;
        size_t first = kids.size();
        nodes[dst].first = vindex(first);
        nodes[dst].count = s.count;
        // Reserves the full range at once; grandchildren are appended only when their parent
        // leaves the queue, so ranges never interleave.
        kids.resize(first + s.count);
        keys.resize(first + s.count);
        for (size_t i = 0; i < s.count; ++i) {
            size_t sk = other.kid(src, i);
            size_t dk = add(other.nodes[sk].kind, other.str(sk));
            kids[first + i] = vindex(dk);
            keys[first + i] = keep(other.key(src, i));
            queue.emplace_back(sk, dk);
        }
    }
    return top;
}

VTree emptyObjectTree() {
    VTree t;
    t.root = t.add('{');
    return t;
}

long long slot(const VTree& t, size_t n, std::string_view segment) {
    if (n == VTree::none) return -1;
    const VNode& v = t.nodes[n];
    if (v.kind == '{') {
        // With repeated member names the first one wins.
        for (size_t i = 0; i < v.count; ++i)
            if (t.key(n, i) == segment) return static_cast<long long>(i);
        return -1;
    }
    if (v.kind == '[') {
        auto idx = index(segment);
        if (idx && *idx < v.count) return static_cast<long long>(*idx);
    }
    return -1;
}

size_t subTree(const VTree& t, const std::vector<std::string>& path, size_t count) {
    size_t n = t.root;
    for (size_t i = 0; i < count && n != VTree::none; ++i) {
        long long s = slot(t, n, path[i]);
        n = s < 0 ? VTree::none : t.kid(n, static_cast<size_t>(s));
    }
    return n;
}

bool equalTree(const VTree& a, size_t an, const VTree& b, size_t bn) {
    std::vector<std::pair<size_t, size_t>> stack{{an, bn}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (x == VTree::none || y == VTree::none) {
            // Two absent nodes are equal; an absent and a present one are not.
            if (x != y) return false;
            continue;
        }
        const VNode& p = a.nodes[x];
        const VNode& q = b.nodes[y];
        if (p.kind != q.kind || a.str(x) != b.str(y) || p.count != q.count) return false;
        for (size_t i = 0; i < p.count; ++i) {
            // Compared by position, so the same members in another order count as different.
            if (a.key(x, i) != b.key(y, i)) return false;
            stack.emplace_back(a.kid(x, i), b.kid(y, i));
        }
    }
    return true;
}

namespace {

// Moves node n's children to a fresh range with (key, kid) inserted at pos.
void insertChild(VTree& t, size_t n, size_t pos, VKey key, size_t kid) {
    const size_t oldFirst = t.nodes[n].first;
    const size_t count = t.nodes[n].count;
    std::vector<size_t> kidNodes;
    std::vector<VKey> childKeys;
    kidNodes.reserve(count + 1);
    childKeys.reserve(count + 1);
    // Runs one step past the last child so that pos == count appends.
    for (size_t i = 0; i <= count; ++i) {
        if (i == pos) {
            kidNodes.push_back(kid);
            childKeys.push_back(key);
        }
        if (i < count) {
            kidNodes.push_back(t.kids[oldFirst + i]);
            childKeys.push_back(t.keys[oldFirst + i]);
        }
    }
    t.setChildren(n, childKeys, kidNodes);
}

}  // namespace

bool expectSet(VTree& t, const std::vector<std::string>& path, const VTree& value) {
    size_t cur = t.root;
    if (cur == VTree::none) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        long long s = slot(t, cur, path[i]);
        if (s < 0) {
            // Only objects can gain a child here; a missing array element or a step into a scalar
            // fails with the tree unchanged.
            if (t.nodes[cur].kind != '{') return false;
            size_t v = t.graft(value, value.root);
            // Wraps from the inside out. For path a, b, c with a missing, the value goes under c,
            // that object under b, and the result is inserted as a.
            for (size_t j = path.size() - 1; j > i; --j) {
                size_t wrap = t.add('{');
                t.setChildren(wrap, {t.keep(path[j])}, {v});
                v = wrap;
            }
            insertChild(t, cur, t.nodes[cur].count, t.keep(path[i]), v);
            return true;
        }
        size_t at = t.nodes[cur].first + static_cast<size_t>(s);
        if (i + 1 == path.size()) {
            // Grafting may reallocate kids, but the right side of an assignment is evaluated first
            // since C++17, and at stays valid because the arrays only grow.
            t.kids[at] = vindex(t.graft(value, value.root));
            return true;
        }
        cur = t.kids[at];
    }
    // Reached only with an empty path: the root itself cannot be replaced this way.
    return false;
}

}  // namespace jsonsplice
