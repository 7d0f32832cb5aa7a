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

// A node's children: a view into storage owned by the tree, where the
// children of one node lie side by side.
class Children {
public:
    class iterator {
    public:
        explicit iterator(const Node* p) : p_(p) {}
        const Node* operator*() const { return p_; }
        iterator& operator++();
        bool operator==(const iterator&) const = default;

    private:
        const Node* p_;
    };

    Children() = default;
    Children(const Node* data, size_t size) : data_(data), size_(size) {}
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Node* operator[](size_t i) const;
    const Node* front() const { return (*this)[0]; }
    const Node* back() const { return (*this)[size_ - 1]; }
    iterator begin() const { return iterator(data_); }
    iterator end() const;

private:
    const Node* data_ = nullptr;
    size_t size_ = 0;
};

// What few nodes carry besides the common fields: an anchor, an alias's
// name and target, a tag of the file's own, the last line of a multi-line
// scalar.
struct NodeExt {
    const void* data = nullptr;  // the node's own text or children, moved here
    uint32_t size = 0;
    uint32_t ref = 0;  // anchored nodes: the anchor's number; aliases: their target's, until resolved
    int column = 0;    // a column too wide for the node
    int lastLine = 0;  // a scalar or flow collection written over several lines: its last line
    std::string_view anchor;
    std::string_view tag;  // an explicit tag outside the common ones
    const Node* target = nullptr;
};

// The short tags most nodes carry, by number; others live in NodeExt.
enum class TagId : uint8_t { None, Str, Int, Float, Bool, Null, Timestamp, Merge, Map, Seq, Own };
std::string_view tagText(TagId t);
// The number of a short tag, or TagId::Own for one outside the common set.
TagId tagOf(std::string_view shortTag);

// A large file has a million nodes, so a node is kept to 20 bytes: one slot
// holds a scalar's text, a collection's children or, for the rare node with
// an anchor, alias or tag of its own (or a column or size too large for its
// own fields), the NodeExt that holds them. Nodes lie side by side on 4-byte
// boundaries.
#pragma pack(push, 4)
struct Node {
    // Sizes from this on, and columns from wideColumn on, live in the extension.
    static constexpr uint32_t maxSize = (uint32_t{1} << 28) - 1;
    static constexpr int wideColumn = 0xFFFF;

    int line = 0;  // 1-based

private:
    uint16_t column_ = 0;

public:
    NodeKind kind = NodeKind::Scalar;
    bool tagged : 1 = false;  // an explicit tag was written
    bool doubleQuoted : 1 = false;
    bool singleQuoted : 1 = false;
    bool literal : 1 = false;  // |
    bool folded : 1 = false;   // >
    bool flow : 1 = false;     // [...] or {...}
    bool stream : 1 = false;   // the list of a stream's documents, made by the reader

private:
    bool ext_ : 1 = false;
    uint32_t sizeTag_ = 0;  // the size in the low 28 bits, the TagId above them
    const void* data_ = nullptr;

    const NodeExt* ext() const { return static_cast<const NodeExt*>(data_); }
    const void* data() const { return ext_ ? ext()->data : data_; }
    uint32_t size() const { return ext_ ? ext()->size : sizeTag_ & maxSize; }
    TagId tagBits() const { return static_cast<TagId>(sizeTag_ >> 28); }
    bool hasChildren() const { return kind != NodeKind::Scalar && kind != NodeKind::Alias; }
    void setSize(size_t n);

public:
    // The last line the node's own text stands on (a scalar or a flow
    // collection over several lines); line for every other node.
    int lastLine() const { return ext_ && ext()->lastLine > line ? ext()->lastLine : line; }
    // 1-based, in characters.
    int column() const { return column_ == wideColumn ? ext()->column : column_; }
    // Short form: "!!str", "!!int", "!!map", "!custom", ...
    std::string_view tag() const { return tagBits() == TagId::Own ? ext()->tag : tagText(tagBits()); }
    TagId tagId() const { return tagBits(); }
    // A scalar's text after unquoting; an alias's name.
    std::string_view value() const {
        return hasChildren() ? std::string_view() : std::string_view(static_cast<const char*>(data()), size());
    }
    // A mapping alternates key and value.
    Children content() const {
        return hasChildren() ? Children(static_cast<const Node*>(data()), size()) : Children();
    }
    // The anchor name; empty when none (always for an alias).
    std::string_view anchor() const { return ext_ && kind != NodeKind::Alias ? ext()->anchor : std::string_view(); }
    // An alias's anchored node; null when unknown (always for other nodes).
    const Node* target() const { return ext_ && kind == NodeKind::Alias ? ext()->target : nullptr; }
    bool extended() const { return ext_; }

    // For building: the column, the text, the children, the tag, the
    // extension. A column from wideColumn on, a size above maxSize and a tag
    // of the file's own need the extension first.
    void setColumn(int c);
    void setText(std::string_view s);
    void setChildren(const Node* kids, size_t n);
    void setTag(TagId t) { sizeTag_ = (sizeTag_ & maxSize) | (static_cast<uint32_t>(t) << 28); }
    NodeExt* extension() { return ext_ ? static_cast<NodeExt*>(const_cast<void*>(data_)) : nullptr; }
    const NodeExt* extension() const { return ext_ ? ext() : nullptr; }
    // Moves the node's slot into e, which the node then refers to.
    void extend(NodeExt* e);

    bool isScalar() const { return kind == NodeKind::Scalar; }
    bool isMap() const { return kind == NodeKind::Mapping; }
    bool isSeq() const { return kind == NodeKind::Sequence; }
    bool isBlockScalar() const { return isScalar() && (literal || folded); }
    // `key:` with nothing after the colon (an explicit null or ~ is not one).
    bool isEmptyValue() const {
        return isScalar() && tagBits() == TagId::Null && size() == 0 && !tagged && !doubleQuoted && !singleQuoted &&
               !literal && !folded;
    }
};
#pragma pack(pop)
static_assert(sizeof(Node) == 20);

inline Children::iterator& Children::iterator::operator++() {
    ++p_;
    return *this;
}
inline const Node* Children::operator[](size_t i) const { return data_ + i; }
inline Children::iterator Children::end() const { return iterator(data_ + size_); }

// The name of a node's kind in messages.
std::string_view kindName(const Node* n);

// The nodes of one parsed document. Node addresses stay valid when the tree
// is moved.
struct Tree {
    Arena<Node, 1> documents;
    RunStore<Node, 16384> children;
    Arena<NodeExt, 256> exts;
    RunStore<char> texts;  // values, custom tags and anchor names
    Node* document = nullptr;  // null when the stream holds no document
    // The document's content, or null.
    const Node* content() const {
        return document && !document->content().empty() ? document->content().front() : nullptr;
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
// With viewBody, the tree may refer into the body, which must then outlive it.
errs::Result<Tree> readDocument(std::string_view body, bool* second = nullptr, bool viewBody = false);
// Reads every document of a text. One document reads as readDocument gives
// it; several become one list of their contents, marked stream, as the
// document's content. Anchors hold within their own document.
errs::Result<Tree> readStream(std::string_view body, bool viewBody = false);

}  // namespace yamlsplice
