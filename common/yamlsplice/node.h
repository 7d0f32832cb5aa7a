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

// The small fields come last and together, so that they pack without gaps:
// a large file has a million nodes.
struct Node {
    std::string_view tag;     // short form: "!!str", "!!int", "!!map", "!custom", ...
    std::string_view value;   // a scalar's text after unquoting; an alias's name
    std::string_view anchor;  // empty when none
    const Node* target = nullptr;  // an alias's anchored node; null when unknown
    Children content;              // a mapping alternates key and value
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters
    NodeKind kind = NodeKind::Scalar;
    bool tagged = false;  // an explicit tag was written
    bool doubleQuoted = false;
    bool singleQuoted = false;
    bool literal = false;  // |
    bool folded = false;   // >
    bool flow = false;     // [...] or {...}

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
