// The scanned form of one JSON content: every value with its byte range and
// line, every object member with its key's range, and the layout habits of the
// file (indentation step, text around colons, spacing after commas, line
// break) that new text copies.
//
// Nodes live in one arena per document and refer to each other by index, so a
// deep document costs no recursion to build or to free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "editkit/editor.h"
#include "errs/errs.h"

namespace jsonsplice {

using editkit::Kind;
using editkit::KindMap;
using editkit::KindNone;
using editkit::KindScalar;
using editkit::KindSeq;

// The word used for a kind in messages.
std::string_view kindName(Kind k);

// The deepest container nesting that is accepted.
inline constexpr size_t maxDepth = 10000;

// A scalar's type, reported as a short YAML tag.
enum class Tag : uint8_t { None, Str, Int, Float, Bool, Null };
std::string_view tagText(Tag t);

inline constexpr size_t noNode = static_cast<size_t>(-1);

// The largest content a document is made of: offsets, line numbers and node
// numbers are kept in 32 bits, which halves the size of a large document.
inline constexpr size_t maxContent = 0xFFFFFFF0u;

// A node number, line or offset as a document keeps it.
using Index = uint32_t;
inline constexpr Index noIndex = 0xFFFFFFFFu;

// A scalar's text (Doc::value) is read from its bytes in the body, or from
// doc.decoded for a string with escapes or invalid UTF-8, so a node holds
// offsets only.
struct Node {
    Kind kind = KindNone;
    Tag tag = Tag::None;
    bool decoded = false;  // a scalar whose text is doc.decoded[first]
    Index start = 0;       // first byte of the value within the body
    Index end = 0;         // just past its last byte
    Index line = 0;        // 1-based line of its first byte
    Index parent = noIndex;
    // Children: doc.members[first, first+count) for an object,
    // doc.elems[first, first+count) for an array; a scalar has none.
    Index first = 0;
    Index count = 0;
};

struct Member {
    Index keyStart = 0;  // the opening quote
    Index keyEnd = 0;    // just past the closing quote
    Index line = 0;
    Index val = noIndex;
    Index decodedKey = noIndex;  // the key is doc.decoded[decodedKey]; else its bytes
};

// Where a child stands: its line and its first byte (a member's key, an
// element's value).
struct ChildSpan {
    size_t line;
    size_t begin;
};

// A document refers into the content it was scanned from and into its own
// decoded strings, so it can be moved but not copied.
struct Doc {
    Doc() = default;
    Doc(Doc&&) = default;
    Doc& operator=(Doc&&) = default;
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;

    std::string_view bom;   // EF BB BF when the content starts with it
    std::string_view body;  // the content after the bom; all offsets refer to it
    std::string_view eol = "\n";
    size_t root = noNode;
    std::string_view unit;  // indentation step; never empty after parse
    std::string_view colon;
    bool hasColon = false;
    std::string_view comma;
    bool hasComma = false;
    // A number with an exponent or of more than 300 characters stands in the
    // body: only such a number can lie beyond the range the proof's reader
    // accepts, so only then must the whole body be read again to know.
    bool farNumber = false;

    std::vector<Node> nodes;
    std::vector<Member> members;
    std::vector<Index> elems;
    // Strings that differ from their bytes in the body (escapes, invalid
    // UTF-8); a deque keeps them in place while it grows.
    std::deque<std::string> decoded;

    const Node& node(size_t i) const { return nodes[i]; }
    // Decoded text of a string, spelling of a number, or the literal's word;
    // empty for objects and arrays.
    std::string_view value(size_t n) const {
        const Node& v = nodes[n];
        if (v.kind != KindScalar) return {};
        if (v.decoded) return decoded[v.first];
        if (v.tag == Tag::Str) return body.substr(v.start + 1, v.end - v.start - 2);
        return body.substr(v.start, v.end - v.start);
    }
    // A member's decoded key.
    std::string_view key(const Member& m) const {
        if (m.decodedKey != noIndex) return decoded[m.decodedKey];
        return body.substr(m.keyStart + 1, m.keyEnd - m.keyStart - 2);
    }
    // The container that holds node n; noNode for the root.
    size_t parentOf(size_t n) const { return nodes[n].parent == noIndex ? noNode : nodes[n].parent; }
    bool hasRoot() const { return root != noNode; }

    size_t children(size_t n) const { return nodes[n].kind == KindScalar ? 0 : nodes[n].count; }
    const Member& member(size_t obj, size_t i) const { return members[nodes[obj].first + i]; }
    size_t elem(size_t arr, size_t i) const { return elems[nodes[arr].first + i]; }
    // The value node of child i of an object or array.
    size_t childValue(size_t n, size_t i) const {
        return nodes[n].kind == KindMap ? member(n, i).val : elem(n, i);
    }
    ChildSpan childSpan(size_t n, size_t i) const;

    // The first byte of the line that holds offset off, found by scanning
    // back: line starts are not stored, which keeps a node smaller. Ask it
    // where a value starts its line, or once per operation, never per value
    // of a line.
    size_t lineStartOf(size_t off) const;
    // The run of spaces and tabs starting at off.
    std::string_view leadingWS(size_t off) const;
    // Only spaces and tabs stand between the start of its line and start.
    // Scans backwards over those blanks only, so that many values on one
    // long line cost only the blanks just before each of them.
    bool startsLine(size_t start) const;
    // Container n has children and its first child stands on a later line.
    bool multi(size_t n) const;
};

// The location label "path (N. sor)" of a joined path.
std::string loc(std::string_view joinedPath, size_t line);
std::string joinPath(const std::vector<std::string>& path, size_t count);
inline std::string joinPath(const std::vector<std::string>& path) { return joinPath(path, path.size()); }

// Scans one whole content. The document refers into content, which must
// outlive it.
errs::Result<Doc> parse(std::string_view content);

// Scans a JSON literal given by the user; refuses a byte-order mark and an
// empty literal. The document refers into literal.
errs::Result<Doc> parseRaw(std::string_view literal);

}  // namespace jsonsplice
