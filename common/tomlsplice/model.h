// The document model: a tree of tables, arrays and scalars over the text as
// read, knowing how each table came into being, where each scalar's raw text
// lies, and how the body divides into blocks (before the first header, then
// one per header) that new key lines can join.
#pragma once

#include <cstddef>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "tomlsplice/scanner.h"
#include "tomlsplice/semantic.h"
#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {

// Offsets and line starts are kept in 32 bits, which halves what a large
// document spends on them; parse refuses a body beyond this size.
using Offset = uint32_t;
inline constexpr size_t maxBody = 0xFFFFFFF0u;

// Positions of one key/value line of a block.
struct KV {
    Offset start = 0;      // first byte of the key
    Offset end = 0;        // just past the value
    Offset lineStart = 0;  // first byte of the key's line
    Offset lineEnd = 0;    // just past the first LF at or after end
    Offset keyEnd = 0;     // just past the last key part
    Offset eq = 0;         // the '='
    Offset valStart = 0;   // first byte of the value
};

// A scalar's tag, as tagText names it.
enum class ScalarTag : uint8_t { None, Str, Bool, Float, Int, Timestamp };
// "!!str", "!!bool", "!!float", "!!int", "!!timestamp"; empty for None.
std::string_view tagText(ScalarTag t);

// One key/value inside the braces of an inline table, and its neighbours
// there.
struct Member {
    Offset start = 0;     // first byte of the key
    Offset keyEnd = 0;    // just past the last key part
    Offset eq = 0;        // the '='
    Offset valStart = 0;  // first byte of the value
    Offset end = 0;       // just past the value
    int braces = -1;      // index into Doc::inlines
    int prev = -1, next = -1;  // the members before and after it, into Doc::members
};

// An inline table as written: its braces and its members in order.
struct Inline {
    Offset open = 0, close = 0;  // the '{' and the '}'
    int first = -1, last = -1;   // into Doc::members
};

struct TNode;

struct Block {
    TNode* table = nullptr;
    bool header = false;
    size_t start = 0;       // first byte of the header's line
    size_t end = 0;         // where the next header's line starts, or the body's end
    size_t contentEnd = 0;  // just past the last key line (or the header line)
    size_t kv0 = 0, kvN = 0;  // its key lines: Doc::kvs[kv0, kv0 + kvN)
};

// One table, array or scalar. Texts are views into the body or into the
// document's text store; nodes live in the document's arena. What only a
// scalar or only a table or array has shares its room, so that the model of a
// large file stays small.
struct TNode {
    TNode* parent = nullptr;  // the path is the parent's path plus this node's segment
    // Children: a table's keys in the order of their first definition, an
    // array's elements in order (none for a scalar).
    TNode* first = nullptr;
    TNode* next = nullptr;  // the next child of the parent
    union {
        std::string_view value{};  // scalars: a string's decoded text, else the raw text
        TNode* last;               // tables and arrays: the last child, or null
    };
    std::string_view seg;  // the key under a table (array elements: index)
    Offset raw0 = 0, raw1 = 0;
    uint32_t count = 0;  // number of children
    uint32_t index = 0;  // the position of an array element
    int line = 0;
    union {
        int blk = -1;  // scalars on a key line of a block: index into Doc::blocks
        int tblk;      // tables: the block that holds their key lines
    };
    // Scalars on a key line: index into Doc::kvs; inline-table members:
    // into Doc::members. Tables written as { ... }: into Doc::inlines (a
    // table made by a dotted key inside the braces has none).
    int kvi = -1;
    Kind kind = KindScalar;
    ScalarTag tag = ScalarTag::None;
    char style = 0;  // '"', '\'', 'M' for strings
    char where = 0;  // 'k' key line of a block, 'n' inline-table member, 'a' array element
    char origin = 0;  // 'r' root, 'h' header, 'i' implicit, 'e' [[...]] element, 'd' dotted key, 'n' inline
    bool aotAnc = false;
    bool aot = false;  // arrays: an array of tables

    std::vector<std::string> path() const;
    size_t depth() const;
    // The segment as the path names it (array elements by their index).
    std::string segment() const;
    // The array element at i, or null.
    const TNode* element(size_t i) const;
};

// A table's child by its key, for every table of a document at once.
class KeyIndex {
public:
    TNode* find(const TNode* table, std::string_view seg) const;
    void add(TNode* child);  // under child->parent, by child->seg
    // Room for about n children without growing.
    void reserve(size_t n);

private:
    static uint64_t hash(const TNode* table, std::string_view seg);
    void resize(size_t slots);
    void put(TNode* child, uint64_t hash);
    // Beside each slot the upper half of its key's hash, so that a probe
    // touches a node only when that matches.
    std::vector<TNode*> slots_;
    std::vector<uint32_t> tags_;
    size_t used_ = 0;
};

// Nodes in chunks that never move. A chunk is raw memory until its nodes are
// made, so the unused end of the last one is never touched.
class Arena {
public:
    TNode* make();

private:
    struct Free {
        void operator()(TNode* p) const { ::operator delete(static_cast<void*>(p)); }
    };
    std::vector<std::unique_ptr<TNode, Free>> chunks_;
    size_t size_ = 0;  // of the last chunk
    size_t used_ = 0;  // of the last chunk
};

// What parse keeps of the text's meaning: its value in old (keep: the
// model's own reading of the values where it is sure to match the decoder's,
// else the decoder's), the decoder's validation only (check), or nothing, for
// a text already known to decode (skip). Without keep, old stays null.
enum class Decode { keep, check, skip };

struct Doc {
    std::string bom;
    std::string_view body;  // a view into the content handed to parse
    std::string eol;
    std::vector<Offset> starts;  // every line's first byte
    TNode* root = nullptr;
    std::vector<Block> blocks;
    std::vector<KV> kvs;  // every key line of a block, in order
    std::vector<Member> members;  // every key/value inside braces
    std::vector<Inline> inlines;  // every table written as { ... }
    std::vector<size_t> comments;
    DecodedValue old;  // the value of the body (Decode::keep only)
    Arena arena;
    KeyIndex keys;
    TextStore texts;  // decoded texts that are not bytes of the body
    Decode decoded = Decode::skip;  // how much of the decoder's work old holds
    // Whether the decoder has read the body and taken it; false when old is
    // the model's own reading of a body the decoder has not seen.
    bool decoderRead = true;

    int lineOf(size_t off) const;
    size_t lineStart(size_t off) const;
    size_t nextLine(size_t off) const;
    bool blankLine(size_t lineStartOffset) const;
    bool commentIn(size_t from, size_t to) const;
    TNode* newNode() { return arena.make(); }
    TNode* kid(const TNode* table, std::string_view seg) const { return keys.find(table, seg); }
    // The key line of a scalar that stands on one.
    const KV& kvOf(const TNode* n) const { return kvs[static_cast<size_t>(n->kvi)]; }
    std::span<const KV> kvsOf(const Block& b) const { return {kvs.data() + b.kv0, b.kvN}; }
    // The key/value of an inline-table member that is a scalar.
    const Member& memberOf(const TNode* n) const { return members[static_cast<size_t>(n->kvi)]; }
    // The keys of a dotted-key table relative to the table of its block.
    std::vector<std::string> rel(const TNode* dotted) const;
};

// Key depth beyond which the model refuses a structure (and never hands it to
// the decoder, whose tables are freed recursively).
inline constexpr size_t maxKeyDepth = 100;


// The kept value of doc's body from the model's own reading, as decodeKeep
// would keep it; false where the own reading is not sure to match the
// decoder's (the caller then asks the decoder).
bool readOwn(const Doc& doc, DecodedValue* out);

// The error of a text the decoder refuses, naming the line of the fault
// (0: none named).
errs::Error invalidText(int line);
// Lets the decoder judge a body it has not read: the error for an invalid
// file, or none.
errs::Error checkDecodes(const Doc& doc);

// Parses content (which must outlive the document).
errs::Result<std::unique_ptr<Doc>> parse(std::string_view content, Decode decode = Decode::keep);

// "%s (%d. sor)" with the path joined by ".".
std::string loc(const std::vector<std::string>& path, int line);
std::string joinPath(const std::vector<std::string>& path);
// A structure the model cannot follow.
errs::Error structErr(const std::vector<std::string>& path, int line);

std::string_view kindName(Kind k);

// The outcome of resolving a path in the model.
struct Resolved {
    TNode* found = nullptr;
    TNode* parent = nullptr;  // missing: the deepest existing node
    size_t depth = 0;         // missing: the first segment that does not exist
    errs::Error err;
};
Resolved resolve(const Doc& doc, const std::vector<std::string>& path);

errs::Error checkPath(const std::vector<std::string>& path);

// The leaves and the lookup of Leaves and Lookup, on a parsed model.
std::vector<Leaf> leavesOf(const Doc& doc);
Found lookupIn(const Doc& doc, const std::vector<std::string>& path);

// Decodes a body (without the byte-order mark) and judges its meaning.
using Expectation = std::function<Decoded(std::string_view body, int* line)>;

// Proves an edit: out must decode to what expected accepts and be readable by
// the model; gives that model of out, which refers into out.
errs::Result<std::unique_ptr<Doc>> prove(const Doc& doc, std::string_view out, const Expectation& expected,
                                         const std::string& label);
// Proves an edit: out must decode to expected and be readable by the model.
errs::Error verify(const Doc& doc, std::string_view out, const SValue& expected, const std::string& label);

}  // namespace tomlsplice
