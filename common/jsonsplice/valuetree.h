// The meaning of a JSON text as a value tree, independent of its layout: the
// value an edit writes, as the proof of the edit expects to read it back.
//
// Numbers keep their spelling (1, 1.0 and 1e0 differ), strings are decoded,
// member order and repeated member names are kept. Nodes live in one arena and
// refer to their children by index, so no operation here recurses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jsonsplice {

// Offsets into the text buffer and node numbers are 32 bits wide, which
// halves the tree of a large file.
using VIndex = uint32_t;
inline VIndex vindex(size_t v) { return static_cast<VIndex>(v); }

// The largest text buffer a tree holds; the reader refuses a text whose tree
// would need more, leaving room for the value an edit adds.
inline constexpr size_t maxTreeText = 0xF0000000u;

// A node's text and the member names live in the tree's one text buffer, so a
// tree of a large file costs a few allocations, not one per value.
struct VNode {
    VIndex strAt = 0;   // "true"/"false", a number's text, a string's decoded text:
    VIndex strLen = 0;  // text[strAt, strAt+strLen)
    VIndex first = 0;   // children: kids[first, first+count), keys parallel
    VIndex count = 0;
    char kind = 'z';  // 'b' bool, 'n' number, 's' string, 'z' null, '{' object, '[' array
};

// A member name in the tree's text buffer; empty for array elements.
struct VKey {
    VIndex at = 0;
    VIndex len = 0;
};

struct VTree {
    static constexpr size_t none = static_cast<size_t>(-1);

    std::vector<VNode> nodes;
    std::vector<VIndex> kids;
    std::vector<VKey> keys;  // parallel to kids
    std::string text;
    size_t root = none;

    bool empty() const { return root == none; }
    size_t add(char kind, std::string_view str = {});
    // Keeps a member name in the text buffer.
    VKey keep(std::string_view name);
    std::string_view str(size_t n) const { return textAt(nodes[n].strAt, nodes[n].strLen); }
    size_t kid(size_t n, size_t i) const { return kids[nodes[n].first + i]; }
    std::string_view key(size_t n, size_t i) const {
        const VKey& k = keys[nodes[n].first + i];
        return textAt(k.at, k.len);
    }

    // Gives node n the children (childKeys[i], kidNodes[i]) as one fresh range.
    void setChildren(size_t n, const std::vector<VKey>& childKeys, const std::vector<size_t>& kidNodes);
    // Copies the subtree of other at node into this arena; returns its index.
    size_t graft(const VTree& other, size_t node);

private:
    std::string_view textAt(size_t at, size_t len) const { return std::string_view(text).substr(at, len); }
};

// The tree of an empty document: an object without members.
VTree emptyObjectTree();

// The index of child of n selected by segment, or -1.
long long slot(const VTree& t, size_t n, std::string_view segment);
// The node at path below the root, or VTree::none.
size_t subTree(const VTree& t, const std::vector<std::string>& path, size_t count);
inline size_t subTree(const VTree& t, const std::vector<std::string>& path) {
    return subTree(t, path, path.size());
}

// Deep equality of a's node an and b's node bn (VTree::none means absent).
bool equalTree(const VTree& a, size_t an, const VTree& b, size_t bn);
inline bool equalTree(const VTree& a, const VTree& b) { return equalTree(a, a.root, b, b.root); }

// Sets the value at path in the tree itself, creating missing members as
// nested objects; false when the path crosses something that is not an
// object where a member must be created.
bool expectSet(VTree& t, const std::vector<std::string>& path, const VTree& value);

}  // namespace jsonsplice
