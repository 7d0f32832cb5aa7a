/*
 * Answers what stands at a path and lists the scalar leaves, on content that parse has scanned.
 * There are two path walkers: resolve compares the members one by one and tells why or where a
 * path stops, while Document::State::walk uses a key index built on first use and reports most
 * dead ends as noNode. The free functions scan their content on each call and go through leavesOf
 * or lookupIn; a Document scans once and shares its State among copies, with a mutex around the
 * index. Document::edited wraps the outcome of an edit as a new Document.
 */
#include "jsonsplice/lookup.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "editkit/keypath.h"
#include "jsonsplice/errors.h"
#include "jsonsplice/verify.h"
#include "unicode/utf8.h"

namespace jsonsplice {

std::optional<size_t> index(std::string_view segment) { return editkit::ShortIndex(segment); }

errs::Error checkPath(const std::vector<std::string>& path) {
    return editkit::CheckPath(path, editkit::Segments::ValidUTF8);
}

// The document must have a root. A missing member or element is a result, not an error: for
// {"a":{"b":1}} the path a, x, y gives found false, the node of a as parent and depth 1. The path
// a, b, c is an error, as it steps into a scalar.
errs::Result<Resolved> resolve(const Doc& doc, const std::vector<std::string>& path) {
    if (path.empty()) return errs::New("üres kulcs");
    size_t cur = doc.root;
    size_t line = 0;
    size_t begin = 0;  // the first byte of the key or element found
    size_t pos = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const Node& node = doc.node(cur);
        const std::string& seg = path[i];
        size_t next = noNode;
        if (node.kind == KindMap) {
            // The loop runs on after a match, since a second member with the same key has to be
            // refused; pos keeps the first one for the message.
            for (size_t k = 0; k < node.count; ++k) {
                const Member& m = doc.member(cur, k);
                if (doc.key(m) != seg) continue;
                if (next != noNode) {
                    const Member& firstM = doc.member(cur, pos);
                    return errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", ErrDuplicate,
                                        joinPath(path, i + 1), firstM.line, m.line);
                }
                next = m.val;
                pos = k;
            }
            if (next != noNode) {
                const Member& m = doc.member(cur, pos);
                line = m.line;
                begin = m.keyStart;
            }
        } else if (node.kind == KindSeq) {
            auto idx = index(seg);
            if (!idx)
                return errs::Errorf("%w: %s: a szülő tömb, az elemét indexszel kell címezni (0, 1, 2…)", ErrNotScalar,
                                    loc(joinPath(path, i + 1), node.line));
            // An index past the end leaves next unset and so counts as missing, unlike a segment
            // that is no index at all.
            if (*idx < node.count) {
                next = doc.elem(cur, *idx);
                pos = *idx;
                line = doc.node(next).line;
                begin = doc.node(next).start;
            }
        } else {
            if (cur == doc.root) return errs::Errorf("%w: a fájl gyökere skalár, nem objektum vagy tömb", ErrNotScalar);
            std::string where = loc(joinPath(path, i), line);
            if (node.tag == Tag::Null) {
                std::string msg = errs::Sprintf("%v: %s: null érték, nem objektum", ErrNotScalar, where);
                return errs::Record(NullStepError{msg}, msg, {ErrNotScalar});
            }
            return errs::Errorf("%w: %s: skalár érték, nem objektum vagy tömb", ErrNotScalar, where);
        }
        if (next == noNode) {
            Resolved r;
            r.parent = cur;
            r.depth = i;
            return r;
        }
        cur = next;
    }
    Resolved r;
    r.found = true;
    r.node = cur;
    r.line = line;
    // Taken from the line where the key or element begins, which for a member may lie above the
    // line of its value.
    r.indent = doc.leadingWS(doc.lineStartOf(begin));
    r.index = pos;
    return r;
}

namespace {

// Every leaf carries its whole path, so a deeply nested content with many
// leaves would cost depth × leaves segments. The budget keeps hostile input
// from exhausting memory while leaving room for any real configuration file.
// Nodes are stored parents first, so depths follow in one pass.
bool pathsFitBudget(const Doc& doc) {
    // A body of 1000 bytes may have 1008000 path segments in its list. Leaves under repeated keys
    // are counted too, although leavesOf drops them.
    const size_t budget = 8 * doc.body.size() + 1000000;
    std::vector<uint32_t> depth(doc.nodes.size(), 0);
    size_t total = 0;
    for (size_t i = 0; i < doc.nodes.size(); ++i) {
        const Node& n = doc.nodes[i];
        if (n.parent == noIndex) continue;
        depth[i] = depth[n.parent] + 1;
        if (n.kind == KindScalar && (total += depth[i]) > budget) return false;
    }
    return true;
}

}  // namespace

errs::Result<std::vector<Leaf>> leavesOf(const Doc& doc) {
    std::vector<Leaf> out;
    // A scalar root has no path to be listed under, so it gives an empty list.
    if (!doc.hasRoot() || doc.node(doc.root).kind == KindScalar) return out;
    if (!pathsFitBudget(doc))
        return errs::Errorf("%w: túl sok mélyen beágyazott érték; a levelek listája túl nagy lenne", ErrUnsupported);

    struct Frame {
        size_t node;
        size_t next = 0;
        std::vector<bool> skip;  // members whose key occurs more than once
    };
    std::vector<Frame> frames;
    std::vector<std::string> path;
    auto enter = [&](size_t n) {
        Frame f{n, 0, {}};
        const Node& node = doc.node(n);
        if (node.kind == KindMap) {
            // Keys are counted before members are marked, so that the first occurrence is skipped
            // as well: {"a":1,"b":2,"a":3} lists only b.
            std::unordered_map<std::string_view, size_t> seen;
            seen.reserve(node.count);
            for (size_t k = 0; k < node.count; ++k) ++seen[doc.key(doc.member(n, k))];
            f.skip.resize(node.count);
            for (size_t k = 0; k < node.count; ++k) f.skip[k] = seen[doc.key(doc.member(n, k))] > 1;
        }
        frames.push_back(std::move(f));
    };
    enter(doc.root);
    while (!frames.empty()) {
        Frame& f = frames.back();
        const Node& node = doc.node(f.node);
        if (f.next == node.count) {
            frames.pop_back();
            // The root's frame has no segment in path, hence the test for empty.
            if (!path.empty()) path.pop_back();
            continue;
        }
        // Advanced before enter adds a frame, because that can reallocate frames and leave f
        // dangling.
        const size_t k = f.next++;
        size_t child;
        size_t line;
        if (node.kind == KindMap) {
            if (f.skip[k]) continue;
            const Member& m = doc.member(f.node, k);
            path.emplace_back(doc.key(m));
            child = m.val;
            line = m.line;
        } else {
            child = doc.elem(f.node, k);
            path.push_back(std::to_string(k));
            line = doc.node(child).line;
        }
        const Node& c = doc.node(child);
        if (c.kind != KindScalar) {
            enter(child);  // its path segment is popped when its frame ends
            continue;
        }
        out.push_back(Leaf{path, std::string(doc.value(child)), static_cast<int64_t>(line), std::string(tagText(c.tag)),
                           static_cast<int64_t>(c.line)});
        path.pop_back();
    }
    return out;
}

errs::Result<Found> lookupIn(const Doc& doc, const std::vector<std::string>& path) {
    if (auto err = checkPath(path)) return err;
    Found none;
    if (!doc.hasRoot()) return none;
    auto r = resolve(doc, path);
    if (!r.ok()) {
        // Only a duplicate key is passed on. The other errors of resolve mean that nothing stands
        // at the path, which a lookup answers with an empty Found.
        if (errs::Is(r.error(), ErrDuplicate)) return r.error();
        return none;
    }
    if (!r.value().found) return none;
    const Node& n = doc.node(r.value().node);
    Found out;
    out.Kind = n.kind;
    out.Line = static_cast<int64_t>(r.value().line);
    if (n.kind == KindScalar) {
        out.Value = std::string(doc.value(r.value().node));
        out.Tag = std::string(tagText(n.tag));
    }
    return out;
}

errs::Result<std::vector<Leaf>> Leaves(std::string_view content) {
    auto doc = parse(content);
    if (!doc.ok()) return doc.error();
    return leavesOf(doc.value());
}

errs::Result<Found> Lookup(std::string_view content, const Path& path) {
    // Checked before the scan, so a bad path is reported even when the content does not parse.
    if (auto err = checkPath(path)) return err;
    auto doc = parse(content);
    if (!doc.ok()) return doc.error();
    return lookupIn(doc.value(), path);
}

// The first and the second member of each key of an object (noNode when the
// key is unique).
using keyIndex = std::unordered_map<std::string_view, std::pair<size_t, size_t>>;

// The text sits behind a pointer so that moving its ownership leaves the bytes that doc was
// scanned from in place. Copies of a Document share this state and their const methods may run at
// once: mu guards indexed, while content and doc stay unchanged once the state is handed out.
struct Document::State {
    std::unique_ptr<std::string> content;
    Doc doc;
    mutable std::mutex mu;
    mutable std::unordered_map<size_t, keyIndex> indexed;

    // The caller must hold mu. The index of an object is built on its first visit; the reference
    // stays valid when others are added, since an unordered_map does not move its elements.
    const keyIndex& membersOf(size_t obj) const {
        auto [it, fresh] = indexed.try_emplace(obj);
        if (fresh) {
            const size_t count = doc.node(obj).count;
            it->second.reserve(count);
            for (size_t k = 0; k < count; ++k) {
                // A key at positions 0, 2 and 5 is stored as 0 and 2; later repeats add nothing to
                // the error message.
                auto [e, added] = it->second.try_emplace(doc.key(doc.member(obj, k)), k, noNode);
                if (!added && e->second.second == noNode) e->second.second = k;
            }
        }
        return it->second;
    }

    // The node at path and the line of its key or element; noNode when the
    // path leads nowhere.
    errs::Result<std::pair<size_t, size_t>> walk(const Path& path) const {
        std::pair<size_t, size_t> none{noNode, 0};
        if (!doc.hasRoot()) return none;
        // Held for the whole walk, because membersOf may add to indexed at each object on the
        // path.
        std::lock_guard<std::mutex> lock(mu);
        size_t cur = doc.root;
        size_t line = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            const Node& n = doc.node(cur);
            if (n.kind == KindMap) {
                const keyIndex& keys = membersOf(cur);
                auto it = keys.find(path[i]);
                if (it == keys.end()) return none;
                const Member& m = doc.member(cur, it->second.first);
                // Only the key being addressed is tested, so repeated keys elsewhere in the object
                // do not block the walk.
                if (it->second.second != noNode)
                    return errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", ErrDuplicate, joinPath(path, i + 1),
                                        m.line, doc.member(cur, it->second.second).line);
                cur = m.val;
                line = m.line;
            } else if (n.kind == KindSeq) {
                auto k = index(path[i]);
                // A segment that is no index ends the walk without an error here, where resolve
                // would return one.
                if (!k || *k >= n.count) return none;
                cur = doc.elem(cur, *k);
                line = doc.node(cur).line;
            } else {
                return none;
            }
        }
        return std::pair<size_t, size_t>{cur, line};
    }
};

errs::Result<Document> Document::Parse(std::string content, const editkit::ParseOptions&) {
    auto state = std::make_shared<State>();
    state->content = std::make_unique<std::string>(std::move(content));
    // Scans the string the state owns, not the parameter, whose text has been moved away.
    auto doc = parse(*state->content);
    if (!doc.ok()) return doc.error();
    state->doc = std::move(doc.value());
    return Document(std::move(state));
}

std::string_view Document::content() const { return *s_->content; }

const Doc& Document::doc() const { return s_->doc; }

errs::Result<std::vector<Leaf>> Document::Leaves() const { return leavesOf(s_->doc); }

errs::Result<Found> Document::Lookup(const Path& path) const {
    // checkPath refuses an empty path, which here means the root.
    if (!path.empty())
        if (auto err = checkPath(path)) return err;
    auto at = s_->walk(path);
    if (!at.ok()) return at.error();
    Found f;
    if (at.value().first == noNode) return f;
    const Node& n = s_->doc.node(at.value().first);
    f.Kind = n.kind;
    f.Line = static_cast<int64_t>(at.value().second);
    if (n.kind == KindScalar) {
        f.Value = std::string(s_->doc.value(at.value().first));
        f.Tag = std::string(tagText(n.tag));
    }
    return f;
}

// An empty array gives 0. A duplicate key on the path gives -1 like a missing array, since the
// error is not passed on.
int64_t Document::Len(const Path& path) const {
    auto at = s_->walk(path);
    if (!at.ok() || at.value().first == noNode) return -1;
    const Node& n = s_->doc.node(at.value().first);
    return n.kind == KindSeq ? static_cast<int64_t>(n.count) : -1;
}

// An outcome without content means nothing changed: the same state is shared again, with the
// indexes already built. Otherwise the text and its scan move together into a new state, whose
// index starts empty.
errs::Result<Document::Edit> Document::edited(errs::Result<Outcome> o) const {
    if (!o.ok()) return o.error();
    if (!o.value().content) return Edit{*this, false};
    auto state = std::make_shared<State>();
    state->content = std::move(o.value().content);
    state->doc = std::move(o.value().doc);
    return Edit{Document(std::move(state)), o.value().removed};
}

}  // namespace jsonsplice
