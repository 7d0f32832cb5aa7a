// The YAML node tree: built from libyaml's parser events, with positions,
// style flags, short tags (implicit typing of plain scalars is our own) and
// alias targets. Aliases are kept as references, never expanded, so building a
// tree is linear in the text however the aliases nest.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/arena.h"

namespace yamlsplice {

enum class NodeKind : uint8_t { Document, Sequence, Mapping, Scalar, Alias };

struct Node;

// A node's children: a view into storage owned by the tree.
class Children {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Node* operator[](size_t i) const { return data_[i]; }
    Node* front() const { return data_[0]; }
    Node* back() const { return data_[size_ - 1]; }
    Node* const* begin() const { return data_; }
    Node* const* end() const { return data_ + size_; }
    void assign(Node** data, size_t size) {
        data_ = data;
        size_ = size;
    }

private:
    Node** data_ = nullptr;
    size_t size_ = 0;
};

// A large file has a million nodes, so a node is kept small: an alias's
// target and another node's anchor share one slot, and the small fields sit
// together at the end.
struct Node {
    std::string_view tag;     // short form: "!!str", "!!int", "!!map", "!custom", ...
    std::string_view value;   // a scalar's text after unquoting; an alias's name
    Children content;         // a mapping alternates key and value

private:
    const void* ref_ = nullptr;  // the anchor's text, or an alias's target
    uint32_t anchorLen_ = 0;     // anchor names are short

public:
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters
    NodeKind kind = NodeKind::Scalar;
    bool tagged : 1 = false;  // an explicit tag was written
    bool doubleQuoted : 1 = false;
    bool singleQuoted : 1 = false;
    bool literal : 1 = false;  // |
    bool folded : 1 = false;   // >
    bool flow : 1 = false;     // [...] or {...}

    // The anchor name; empty when none (always for an alias).
    std::string_view anchor() const {
        return kind == NodeKind::Alias || !ref_ ? std::string_view()
                                                : std::string_view(static_cast<const char*>(ref_), anchorLen_);
    }
    // An alias's anchored node; null when unknown (always for other nodes).
    const Node* target() const { return kind == NodeKind::Alias ? static_cast<const Node*>(ref_) : nullptr; }
    // For a node of any kind but alias.
    void setAnchor(std::string_view name) {
        ref_ = name.data();
        anchorLen_ = static_cast<uint32_t>(name.size());
    }
    // For an alias.
    void setTarget(const Node* n) { ref_ = n; }

    bool isScalar() const { return kind == NodeKind::Scalar; }
    bool isMap() const { return kind == NodeKind::Mapping; }
    bool isSeq() const { return kind == NodeKind::Sequence; }
    bool isBlockScalar() const { return isScalar() && (literal || folded); }
    // `key:` with nothing after the colon (an explicit null or ~ is not one).
    bool isEmptyValue() const {
        return isScalar() && tag == "!!null" && value.empty() && !tagged && !doubleQuoted && !singleQuoted &&
               !literal && !folded;
    }
};

// The name of a node's kind in messages.
std::string_view kindName(const Node* n);

// The nodes of one parsed document. Node addresses stay valid when the tree
// is moved.
struct Tree {
    Arena<Node> nodes;
    RunStore<Node*> children;
    RunStore<char> texts;  // values, custom tags and anchor names
    Node* document = nullptr;  // null when the stream holds no document
    // The document's content, or null.
    const Node* content() const {
        return document && !document->content.empty() ? document->content.front() : nullptr;
    }
};

// Nesting deeper than this is refused, so that no walk can exhaust the stack.
inline constexpr int maxDepth = 10000;

// The parser failed internally instead of reporting an error.
inline const errs::Error ErrParserFault = errs::Sentinel("hibás YAML: a feldolgozó elakadt");
// The text nests deeper than maxDepth.
inline const errs::Error ErrTooDeep = errs::Sentinel("hibás YAML: túl mély beágyazás (legfeljebb 10000 szint)");

// Marks an error that carries the parser's own message ("yaml: line N: ...").
struct ParserMessage {};

// Reads the first document of a UTF-8 text (without byte-order mark). When
// second is given, also reads on far enough to tell whether another document
// follows. Errors: a ParserMessage record, ErrTooDeep or ErrParserFault.
errs::Result<Tree> readDocument(std::string_view body, bool* second = nullptr);

}  // namespace yamlsplice
