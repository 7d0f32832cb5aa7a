/*
 * Turns TOML text into a tree of nodes that know where they stand in the text, and decides whether
 * the text is valid and can be followed. parse prepares the line starts and the key index, then
 * the Builder reads scanner items one by one and fills the tree together with flat lists of
 * blocks, key lines, inline tables and their members, which refer to each other by index. Nodes
 * come from an arena and do not move, so the key index can hash a table by its address. The
 * decoder gives the second opinion: its verdict and the Builder's together choose between success,
 * invalid text and an unsupported structure.
 */
#include "tomlsplice/model.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>

#include "editkit/keypath.h"
#include "editkit/splice.h"
#include "tomlsplice/scanner.h"

namespace tomlsplice {

std::string_view tagText(ScalarTag t) {
    switch (t) {
    case ScalarTag::Str: return "!!str";
    case ScalarTag::Bool: return "!!bool";
    case ScalarTag::Float: return "!!float";
    case ScalarTag::Int: return "!!int";
    case ScalarTag::Timestamp: return "!!timestamp";
    case ScalarTag::None: break;
    }
    return {};
}

// An array element has no key of its own, so its position stands in for one.
std::string TNode::segment() const {
    if (parent && parent->kind == KindSeq) return std::to_string(index);
    return std::string(seg);
}

// The root has no parent and adds nothing, so its path is empty. Key b in the first element of
// array a gives a, 0, b.
std::vector<std::string> TNode::path() const {
    std::vector<std::string> p;
    for (const TNode* n = this; n && n->parent; n = n->parent) p.push_back(n->segment());
    std::reverse(p.begin(), p.end());
    return p;
}

// Equals the length of path(), without building the strings.
size_t TNode::depth() const {
    size_t d = 0;
    for (const TNode* n = this; n && n->parent; n = n->parent) ++d;
    return d;
}

// Null past the end, which covers an empty array too. Apart from the last element, the cost grows
// with i, as the children are a linked list.
const TNode* TNode::element(size_t i) const {
    if (i >= count) return nullptr;
    // Elements are mostly wanted near the end: the last [[...]] element, or
    // one of a short array.
    if (i + 1 == count) return last;
    const TNode* e = first;
    for (; i > 0; --i) e = e->next;
    return e;
}

uint64_t KeyIndex::hash(const TNode* table, std::string_view seg) {
    // Eight bytes at a time, each step mixed by a multiply; the table's
    // address seeds it.
    uint64_t h = (reinterpret_cast<uintptr_t>(table) >> 3) * 0x9E3779B97F4A7C15ULL ^ seg.size();
    size_t i = 0;
    for (; i + 8 <= seg.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, seg.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    // The rest of up to seven bytes is padded with zeros; the length mixed into the seed keeps a
    // key apart from the same key with zero bytes after it.
    uint64_t w = 0;
    if (i < seg.size()) std::memcpy(&w, seg.data() + i, seg.size() - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 29);
}

// Linear probing: the search ends at the first empty slot, so the index must never be full, and
// entries cannot simply be blanked out. The upper half of the hash is compared first, which spares
// most looks into the nodes. The mask works because sizes are powers of two.
TNode* KeyIndex::find(const TNode* table, std::string_view seg) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    const uint64_t h = hash(table, seg);
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        TNode* n = slots_[i];
        if (!n) return nullptr;
        if (tags_[i] == tag && n->parent == table && n->seg == seg) return n;
    }
}

// Neither grows the index nor looks for an equal key: the caller has made room and knows the key
// to be new.
void KeyIndex::put(TNode* child, uint64_t h) {
    const size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = child;
    tags_[i] = static_cast<uint32_t>(h >> 32);
    ++used_;
}

// Keeps at most three quarters of the slots in use. With 64 slots the 48th key still fits (192 >
// 192 is false) and the 49th doubles them to 128. The child's parent and seg must be set before,
// since they are what is hashed.
void KeyIndex::add(TNode* child) {
    if ((used_ + 1) * 4 > slots_.size() * 3) resize(slots_.empty() ? 64 : slots_.size() * 2);
    put(child, hash(child->parent, child->seg));
}

// Picks the size at which n keys pass the load limit of add: for 100 keys 128 slots are too few
// (384 < 400), so it takes 256. It never shrinks the index.
void KeyIndex::reserve(size_t n) {
    size_t size = 64;
    while (size * 3 < n * 4) size *= 2;
    if (size > slots_.size()) resize(size);
}

void KeyIndex::resize(size_t size) {
    std::vector<TNode*> old(size, nullptr);
    old.swap(slots_);
    tags_.assign(size, 0);
    // put counts every entry again.
    used_ = 0;
    for (TNode* n : old)
        if (n) put(n, hash(n->parent, n->seg));
}

// Chunks are freed without running destructors.
static_assert(std::is_trivially_destructible_v<TNode>);

// Starts a new chunk when the current one is full and leaves the older ones in place, so pointers
// to nodes stay valid while the tree grows.
TNode* Arena::make() {
    if (used_ == size_) {
        // Chunks double up to a size where one allocation serves many thousands of nodes.
        size_ = size_ == 0 ? 64 : std::min<size_t>(size_ * 2, 8192);
        chunks_.emplace_back(static_cast<TNode*>(::operator new(size_ * sizeof(TNode))));
        used_ = 0;
    }
    return new (chunks_.back().get() + used_++) TNode;
}

// The keys from the block's table down to the dotted one, itself included: under [a], the table c
// made by b.c.x = 1 gives b, c. tblk must be a real block index, so tables inside braces, which
// have -1, do not qualify.
std::vector<std::string> Doc::rel(const TNode* dotted) const {
    const TNode* table = blocks[static_cast<size_t>(dotted->tblk)].table;
    std::vector<std::string> out;
    for (const TNode* n = dotted; n && n != table; n = n->parent) out.emplace_back(n->seg);
    std::reverse(out.begin(), out.end());
    return out;
}

int Doc::lineOf(size_t off) const {
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), off) - starts.begin());
}

size_t Doc::lineStart(size_t off) const { return starts[static_cast<size_t>(lineOf(off)) - 1]; }

// For an offset on the line feed itself this is the byte after it; on a last line without one it
// is the end of the body.
size_t Doc::nextLine(size_t off) const {
    size_t lf = body.find('\n', off);
    return lf == std::string_view::npos ? body.size() : lf + 1;
}

// Looks only from the given offset on, so it also answers whether the rest of a line is empty. The
// carriage return of a CR LF counts as white space, and the end of the body as blank.
bool Doc::blankLine(size_t from) const {
    for (size_t i = from; i < body.size() && body[i] != '\n'; ++i)
        if (body[i] != ' ' && body[i] != '\t' && body[i] != '\r') return false;
    return true;
}

// The range includes from and excludes to. The binary search needs the comment offsets in rising
// order.
bool Doc::commentIn(size_t from, size_t to) const {
    auto it = std::lower_bound(comments.begin(), comments.end(), from);
    return it != comments.end() && *it < to;
}

std::string joinPath(const std::vector<std::string>& path) { return editkit::JoinPath(path); }

std::string loc(const std::vector<std::string>& path, int line) {
    return errs::Sprintf("%s (%d. sor)", joinPath(path), line);
}

// Holds just the place; parse puts the sentence around it when it reports an unsupported
// structure.
errs::Error structErr(const std::vector<std::string>& path, int line) { return errs::New(loc(path, line)); }

std::string_view kindName(Kind k) {
    if (k == KindMap) return "tábla";
    if (k == KindSeq) return "tömb";
    return "skalár";
}

namespace {

errs::Error dupErr(std::string msg) {
    // Copied first, because the next line moves msg into the typed error. That type is how parse
    // later tells a duplicate from other failures.
    std::string text = msg;
    return errs::Record(dupError{std::move(msg)}, std::move(text), {ErrDuplicate});
}

// True for an element of an array of tables and for whatever lies below one: each new table takes
// the answer from its parent, so no walk up to the root is needed.
bool ancestorIsElement(const TNode* table) { return table && (table->origin == 'e' || table->aotAnc); }

// Builds the model in one pass over the scanner's items. It stops at the first error and leaves
// the Doc half filled; tooDeep then tells the depth limit from other errors.
class Builder {
public:
    explicit Builder(Doc& d) : d_(d) {}

    errs::Error build();
    bool tooDeep() const { return tooDeep_; }

private:
    TNode* child(TNode* parent, std::string_view seg, Kind kind, int line);
    void addKid(TNode* table, TNode* n);
    void addElement(TNode* array, TNode* n);
    KV newKV(const SNode& e);
    errs::Error defineTable(const std::vector<KeyPart>& parts, int line, bool arrayOfTables, int blk, TNode** out);
    // Inside a block, kvi is the key line's index; inside braces (blk -1)
    // braces is the index of the inline table that holds the key/value.
    errs::Error addKeyValue(TNode* table, int blk, const SNode& e, int kvi, int braces = -1);
    int addMember(const SNode& e, int braces);
    // The '=' after a key and the first byte of the value after it.
    void afterKey(size_t keyEnd, Offset* eq, Offset* valStart) const;
    errs::Result<TNode*> value(const SNode& n, TNode* parent, std::string_view seg, int line, const TNode* enclosing);

    // The line of an offset. The builder asks in almost rising order, so a
    // cursor that moves forward answers most questions in a step or two.
    int lineOf(size_t off) {
        const std::vector<Offset>& st = d_.starts;
        // An offset behind the cursor is looked up by binary search, and the cursor stays where it
        // is.
        if (off < st[cursor_]) return d_.lineOf(off);
        while (cursor_ + 1 < st.size() && st[cursor_ + 1] <= off) ++cursor_;
        return static_cast<int>(cursor_) + 1;
    }
    size_t lineStart(size_t off) { return d_.starts[static_cast<size_t>(lineOf(off)) - 1]; }

    Doc& d_;
    bool tooDeep_ = false;
    size_t cursor_ = 0;
};

// A new node under parent; the caller adds it to the parent's children.
TNode* Builder::child(TNode* parent, std::string_view seg, Kind kind, int line) {
    TNode* n = d_.newNode();
    n->kind = kind;
    if (kind != KindScalar) n->last = nullptr;
    n->line = line;
    n->parent = parent;
    n->seg = seg;
    if (parent->kind == KindSeq) n->index = parent->count;  // for paths named before it is added
    return n;
}

// Parent and seg must be set by now, as the key index hashes both. Array elements go through
// addElement alone, since they are found by position and not by key.
void Builder::addKid(TNode* table, TNode* n) {
    addElement(table, n);
    d_.keys.add(n);
}

void Builder::addElement(TNode* parent, TNode* n) {
    n->index = parent->count++;
    if (parent->last)
        parent->last->next = n;
    else
        parent->first = n;
    parent->last = n;
}

// Offsets fit in 32 bits: parse refuses larger bodies.
Offset offset(size_t off) { return static_cast<Offset>(off); }

// The line end is searched from the end of the value, so a multi-line value is covered whole, as
// is a comment after it.
KV Builder::newKV(const SNode& e) {
    KV kv;
    kv.start = offset(e.keys.front().start);
    kv.keyEnd = offset(e.keys.back().end);
    kv.end = offset(e.end);
    kv.lineStart = offset(lineStart(kv.start));
    kv.lineEnd = offset(d_.nextLine(kv.end));
    afterKey(kv.keyEnd, &kv.eq, &kv.valStart);
    return kv;
}

// Relies on the scanner having accepted the key/value, so that what follows the blanks is the '='.
// For "a = 1" the key ends at 1, eq is 2 and valStart is 4.
void Builder::afterKey(size_t keyEnd, Offset* eq, Offset* valStart) const {
    size_t p = keyEnd;
    while (p < d_.body.size() && (d_.body[p] == ' ' || d_.body[p] == '\t')) ++p;
    *eq = offset(p++);
    while (p < d_.body.size() && (d_.body[p] == ' ' || d_.body[p] == '\t')) ++p;
    *valStart = offset(p);
}

// Links the member to its neighbours in the same braces by index, since pointers would break when
// the vector grows. Neighbours need not be adjacent there: in {a = {b = 1}, c = 2} the members a,
// b, c get 0, 1, 2, and the outer chain runs from 0 to 2.
int Builder::addMember(const SNode& e, int braces) {
    Member m;
    m.start = offset(e.keys.front().start);
    m.keyEnd = offset(e.keys.back().end);
    m.end = offset(e.end);
    afterKey(m.keyEnd, &m.eq, &m.valStart);
    m.braces = braces;
    const int mi = static_cast<int>(d_.members.size());
    Inline& in = d_.inlines[static_cast<size_t>(braces)];
    m.prev = in.last;
    if (in.last >= 0)
        d_.members[static_cast<size_t>(in.last)].next = mi;
    else
        in.first = mi;
    in.last = mi;
    d_.members.push_back(m);
    return mi;
}

errs::Error Builder::build() {
    TNode* root = d_.newNode();
    root->kind = KindMap;
    root->last = nullptr;
    root->origin = 'r';
    root->tblk = 0;
    d_.root = root;
    // Block 0 belongs to the root and has no header; it takes the keys before the first one.
    d_.blocks.push_back(Block{root, false, 0, 0, 0, {}});
    int cur = 0;

    Scanner sc(d_.body, d_.texts);
    SNode e;
    while (sc.next(e)) {
        if (e.kind == SKind::Table || e.kind == SKind::ArrayTable) {
            Block nb;
            nb.header = true;
            nb.start = lineStart(e.keys.front().start);
            // Holds until the next header, whose line start becomes the end of this block.
            nb.end = d_.body.size();
            nb.contentEnd = d_.nextLine(e.keys.back().end);
            d_.blocks[static_cast<size_t>(cur)].end = nb.start;
            // Pushed before the table is defined, because the table's node stores the index of its
            // block.
            d_.blocks.push_back(std::move(nb));
            int ni = static_cast<int>(d_.blocks.size()) - 1;
            TNode* t = nullptr;
            if (auto err = defineTable(e.keys, lineOf(e.keys.front().start), e.kind == SKind::ArrayTable, ni, &t))
                return err;
            d_.blocks[static_cast<size_t>(ni)].table = t;
            cur = ni;
        } else {
            // The reference stays valid through addKeyValue, which adds no blocks. The key lines
            // of a block lie next to each other in kvs, so kv0 and the count kvN describe them.
            Block& blk = d_.blocks[static_cast<size_t>(cur)];
            KV kv = newKV(e);
            if (blk.kvN++ == 0) blk.kv0 = d_.kvs.size();
            d_.kvs.push_back(kv);
            blk.contentEnd = kv.lineEnd;
            if (auto err = addKeyValue(blk.table, cur, e, static_cast<int>(d_.kvs.size()) - 1)) return err;
        }
    }
    d_.comments = sc.comments();
    d_.blocks[static_cast<size_t>(cur)].end = d_.body.size();
    // Asked before failed(), so that the depth limit is reported with its place and not as
    // malformed text.
    if (sc.tooDeep()) {
        tooDeep_ = true;
        return structErr(d_.blocks[static_cast<size_t>(cur)].table->path(), lineOf(sc.position()));
    }
    if (sc.failed()) return errs::New("hibás TOML");
    return {};
}

// Walks the header's parts down to the parent, creating missing tables as 'i' (implied), then
// defines the last part. The node handed out belongs to block blk.
errs::Error Builder::defineTable(const std::vector<KeyPart>& parts, int line, bool arrayOfTables, int blk,
                                 TNode** out) {
    if (parts.size() > maxKeyDepth) {
        tooDeep_ = true;
        return structErr({std::string(parts.front().text)}, line);
    }
    TNode* cur = d_.root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        TNode* n = d_.kid(cur, parts[i].text);
        if (!n) {
            n = child(cur, parts[i].text, KindMap, line);
            n->origin = 'i';
            n->aotAnc = ancestorIsElement(cur);
            addKid(cur, n);
        } else {
            if (n->kind == KindSeq) {
                // Only an array made by [[...]] headers can be entered, and always at its newest
                // element: after two [[a]] headers, [a.b] puts b into element 1. An array written
                // as a value is closed.
                if (!n->aot || n->count == 0) return structErr(n->path(), line);
                n = n->last;
            }
            // A table written in braces is complete and takes no subtables from a header.
            if (n->kind != KindMap || n->origin == 'n') return structErr(n->path(), line);
        }
        cur = n;
    }
    const std::string_view last = parts.back().text;
    // Builds the path only when an error needs it.
    auto items = [&] {
        std::vector<std::string> p = cur->path();
        p.emplace_back(last);
        return p;
    };
    TNode* found = d_.kid(cur, last);
    if (arrayOfTables) {
        TNode* arr = found;
        if (!arr) {
            arr = child(cur, last, KindSeq, line);
            arr->aot = true;
            addKid(cur, arr);
        } else if (arr->kind != KindSeq || !arr->aot) {
            return structErr(items(), line);
        }
        // Each [[...]] header adds an element, even if the array exists. The flag comes from cur,
        // since the array node between them does not carry it.
        TNode* el = child(arr, {}, KindMap, line);
        el->origin = 'e';
        el->aotAnc = ancestorIsElement(cur);
        el->tblk = blk;
        addElement(arr, el);
        *out = el;
        return {};
    }
    if (!found) {
        TNode* t = child(cur, last, KindMap, line);
        t->origin = 'h';
        t->aotAnc = ancestorIsElement(cur);
        t->tblk = blk;
        addKid(cur, t);
        *out = t;
        return {};
    }
    TNode* t = found;
    // After [a.b], a table a exists only by implication; a later [a] gives it a header, a line and
    // a block. It keeps its children and its place among its siblings. Being 'h' now, it cannot be
    // defined a second time.
    if (t->kind == KindMap && t->origin == 'i') {
        t->origin = 'h';
        t->line = line;
        t->tblk = blk;
        *out = t;
        return {};
    }
    if (t->kind == KindMap && t->origin == 'h')
        return dupErr(errs::Sprintf("%v: a(z) [%s] tábla kétszer szerepel (%d. és %d. sor)", ErrDuplicate.text(),
                                    joinPath(items()), t->line, line));
    // The name is taken by something other than a table with its own header: a plain value, an
    // array, or a table made by dotted keys or braces.
    return structErr(items(), line);
}

errs::Error Builder::addKeyValue(TNode* table, int blk, const SNode& e, int kvi, int braces) {
    const std::vector<KeyPart>& parts = e.keys;
    // Inside braces kvi becomes the member's index. The member is recorded before its value is
    // built, so an outer one comes before those nested in it.
    if (blk < 0) kvi = addMember(e, braces);
    int line = lineOf(parts.front().start);
    if (table->depth() + parts.size() > maxKeyDepth) {
        tooDeep_ = true;
        return structErr(table->path(), line);
    }
    TNode* cur = table;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        TNode* n = d_.kid(cur, parts[i].text);
        if (!n) {
            TNode* t = child(cur, parts[i].text, KindMap, line);
            t->origin = blk >= 0 ? 'd' : 'n';
            t->aotAnc = ancestorIsElement(cur);
            t->tblk = blk;
            addKid(cur, t);
            cur = t;
            continue;
        }
        // Among key lines, dotted keys may extend only a table that dotted keys of the same block
        // made: a.b = 1 and a.c = 2 share a, but after [t.a] the key a.b under [t] is refused.
        bool ok = n->kind == KindMap && (blk < 0 ? n->origin == 'n' : (n->origin == 'd' && n->tblk == blk));
        if (!ok) return structErr(n->path(), line);
        cur = n;
    }
    const std::string_view last = parts.back().text;
    // Checked before the value is built, because the key index itself does not refuse a second
    // equal key.
    if (const TNode* dup = d_.kid(cur, last)) {
        std::vector<std::string> full = cur->path();
        full.emplace_back(last);
        return dupErr(errs::Sprintf("%v: %s kétszer szerepel (%d. és %d. sor)", ErrDuplicate.text(), joinPath(full),
                                    dup->line, line));
    }
    auto v = value(e.kids.front(), cur, last, line, cur);
    if (!v.ok()) return v.error();
    TNode* n = v.value();
    n->line = line;
    // where tells which list kvi points into: the key lines for 'k', the members of inline tables
    // for 'n'.
    if (n->kind == KindScalar) {
        if (blk >= 0) {
            n->where = 'k';
            n->kvi = kvi;
            n->blk = blk;
        } else {
            n->where = 'n';
            n->kvi = kvi;
        }
    }
    addKid(cur, n);
    return {};
}

// Returns a node that has its parent but is not yet among the parent's children; the caller adds
// it. enclosing is the nearest table around the value, which differs from parent inside an array.
errs::Result<TNode*> Builder::value(const SNode& n, TNode* parent, std::string_view seg, int line,
                                    const TNode* enclosing) {
    switch (n.kind) {
    case SKind::Array: {
        TNode* a = child(parent, seg, KindSeq, line);
        for (const SNode& c : n.kids) {
            // A nested array keeps the line of the array around it, while other elements get the
            // line they start on.
            int cl = c.kind == SKind::Array ? line : lineOf(c.start);
            auto el = value(c, a, {}, cl, enclosing);
            if (!el.ok()) return el.error();
            if (el.value()->kind == KindScalar) el.value()->where = 'a';
            addElement(a, el.value());
        }
        return a;
    }
    case SKind::InlineTable: {
        TNode* t = child(parent, seg, KindMap, line);
        t->origin = 'n';
        t->aotAnc = ancestorIsElement(enclosing);
        // For an inline table kvi is its index in inlines. The members below are given this index
        // and not a reference, as nested braces make that vector grow.
        t->kvi = static_cast<int>(d_.inlines.size());
        d_.inlines.push_back(Inline{offset(n.start), offset(n.end - 1), -1, -1});
        for (const SNode& kv : n.kids)
            if (auto err = addKeyValue(t, -1, kv, -1, t->kvi)) return err;
        return t;
    }
    case SKind::Table:
    case SKind::ArrayTable:
    case SKind::KeyValue: {
        std::vector<std::string> p = parent->path();
        p.emplace_back(parent->kind == KindSeq ? std::to_string(parent->count) : std::string(seg));
        return structErr(p, line);
    }
    default:
        break;
    }
    TNode* s = child(parent, seg, KindScalar, line);
    s->raw0 = offset(n.start);
    s->raw1 = offset(n.end);
    std::string_view raw = d_.body.substr(n.start, n.end - n.start);
    // Holds for numbers, booleans and dates, which keep their spelling; a string replaces it with
    // its decoded text.
    s->value = raw;
    switch (n.kind) {
    case SKind::String:
        s->value = n.text;
        s->tag = ScalarTag::Str;
        s->style = raw[0];
        // The length test keeps the two-byte empty string out; three opening quotes mark the
        // multi-line forms, whichever quote they use.
        if (raw.size() > 2 && (raw.substr(0, 3) == "\"\"\"" || raw.substr(0, 3) == "'''")) s->style = 'M';
        break;
    case SKind::Bool:
        s->tag = ScalarTag::Bool;
        break;
    case SKind::Float:
        s->tag = ScalarTag::Float;
        break;
    case SKind::Integer:
        s->tag = ScalarTag::Int;
        break;
    default:
        s->tag = ScalarTag::Timestamp;
        break;
    }
    return s;
}

// How deep a value reaches below the key that holds it, at most.
size_t valueDepth(const SNode& v) {
    // A scalar or an empty container counts 0. [[1]] reaches 2, one for each array, and {a.b =
    // [1]} reaches 3: two key parts and one array level.
    size_t deepest = 0;
    if (v.kind == SKind::Array)
        for (const SNode& e : v.kids) deepest = std::max(deepest, 1 + valueDepth(e));
    if (v.kind == SKind::InlineTable)
        for (const SNode& kv : v.kids) deepest = std::max(deepest, kv.keys.size() + valueDepth(kv.kids.front()));
    return deepest;
}

// Whether the scanner alone shows that no table of the text lies deeper than
// the model allows (counting every header part twice, for the [[...]]
// element it may step into). Then the decoder may safely go first.
bool shallow(std::string_view body) {
    TextStore texts;
    Scanner sc(body, texts);
    SNode e;
    size_t header = 0;
    while (sc.next(e)) {
        if (e.kind == SKind::Table || e.kind == SKind::ArrayTable) {
            // Stays in force for the key lines that follow: under [a.b] it is 4, so c = [1] is
            // measured as 4 + 1 + 1 = 6.
            header = 2 * e.keys.size();
            if (header > maxKeyDepth) return false;
        } else if (header + e.keys.size() + valueDepth(e.kids.front()) > maxKeyDepth) {
            return false;
        }
    }
    // A scan that broke off says nothing about the rest of the text, so it does not count as
    // shallow.
    return !sc.failed() && !sc.tooDeep();
}

}  // namespace

// A line of 0 means that the place is not known.
errs::Error invalidText(int line) {
    if (line > 0) return errs::Errorf("hibás TOML (%d. sor)", line);
    return errs::New("hibás TOML");
}

// Runs the decoder only when parse took the old value from the model and left the decoder out.
errs::Error checkDecodes(const Doc& doc) {
    int line = 0;
    if (doc.decoderRead || decodeTOML(doc.body, nullptr, &line)) return {};
    return invalidText(line);
}

// Returns a Doc only when the model was built. Otherwise the error tells malformed text from valid
// text that the model cannot follow.
errs::Result<std::unique_ptr<Doc>> parse(std::string_view content, Decode decode) {
    if (editkit::StartsWithUTF16BOM(content))
        return errs::Errorf("%w: a fájl UTF-16 kódolású; mentsd UTF-8-ként", ErrUnsupported);
    auto d = std::make_unique<Doc>();
    if (editkit::StartsWithUTF8BOM(content)) {
        d->bom = "\xEF\xBB\xBF";
        // All offsets count from after the mark, which is kept apart in bom.
        content.remove_prefix(3);
    }
    d->body = content;
    size_t lf = content.find('\n');
    // The first line break decides for the whole text; without one it is a plain line feed.
    d->eol = (lf != std::string_view::npos && lf > 0 && content[lf - 1] == '\r') ? "\r\n" : "\n";
    if (content.size() > maxBody) return errs::Errorf("%w: 4 GiB-nál nagyobb TOML-fájl", ErrUnsupported);
    d->starts.reserve(static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    d->starts.push_back(0);
    for (size_t nl = content.find('\n'); nl != std::string_view::npos; nl = content.find('\n', nl + 1))
        d->starts.push_back(offset(nl + 1));
    // A key line per line at most: reserved room that stays unused costs
    // address space only, and the list is never copied while it grows.
    d->kvs.reserve(d->starts.size());

    // The decoder must never see structures too deep for it, which the model
    // refuses; so the model is built first, unless a text only validated is
    // plainly shallow: then the decoder's tree is gone before the model grows.
    const bool decodeFirst = decode == Decode::check && shallow(content);
    int line = 0;
    bool decoded = decodeFirst && decodeTOML(content, nullptr, &line);
    // Room for a key on every line, once the decoder's tree is gone: growing
    // the index later would hold its old and new slots at once, and cost a
    // second pass over every key.
    d->keys.reserve(d->starts.size());
    Builder b(*d);
    errs::Error built;
    // Running out of memory says nothing about the text and is passed on. Another exception counts
    // as a failed build, and the steps below sort it like any other.
    try {
        built = b.build();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        built = errs::New("feldolgozási hiba");
    }
    if (built && b.tooDeep())
        return errs::Errorf("%w: a szerkesztő ezt a szerkezetet nem tudja követni (%v)", ErrUnsupported, built);

    // Without the decoder the model's own error is the answer, so it goes back as it is.
    if (decode == Decode::skip) {
        if (built) return built;
        return d;
    }
    // An edit's proof needs the decoder for the new text only, when the
    // model reads the values of this one itself.
    if (decode == Decode::keep && !built && readOwn(*d, &d->old)) {
        d->decoded = decode;
        // Lets checkDecodes know that the decoder has not yet seen this text.
        d->decoderRead = false;
        return d;
    }
    // After a failed build no value is kept, but the decoder still runs, as its verdict separates
    // malformed text from an unsupported structure.
    if (!decodeFirst)
        decoded = decode == Decode::keep && !built ? decodeKeep(content, &d->old, &line)
                                                   : decodeTOML(content, nullptr, &line);
    if (!decoded) {
        // Preferred to the decoder's error because it names the key and both lines.
        if (errs::As<dupError>(built)) return built;
        return invalidText(line);
    }
    if (built) return errs::Errorf("%w: a szerkesztő ezt a szerkezetet nem tudja követni (%v)", ErrUnsupported, built);
    d->decoded = decode;
    return d;
}

}  // namespace tomlsplice
