// The write operations: each plans one splice on a scanned content, applies
// it and proves the result before returning it.
#include <cstddef>
#include <memory>
#include <utility>

#include "jsonsplice/jsonsplice.h"
#include "jsonsplice/lookup.h"
#include "jsonsplice/splice.h"
#include "jsonsplice/value.h"
#include "jsonsplice/verify.h"

namespace jsonsplice {

namespace {

// The checked path's label and the value to write: the common start of the
// operations that write a value.
struct Prepared {
    std::string label;
    NewValue value;
};

// The path is checked before the value, so a bad path is reported ahead of a bad value. An error
// of newValue gets the path's label in front; one of checkPath is passed on as it is.
errs::Result<Prepared> prepare(const Path& path, const Value& value) {
    if (auto err = checkPath(path)) return err;
    Prepared p;
    p.label = joinPath(path);
    auto v = newValue(value);
    if (!v.ok()) return errs::Errorf("%s: %w", p.label, v.error());
    p.value = std::move(v.value());
    return p;
}

// Proves the result of the splice against what is expected.
errs::Result<Outcome> proven(const Doc& doc, std::unique_ptr<std::string> result, const Expected& expected,
                             const std::string& label, bool removed) {
    // The content moves into the outcome before the proof, because the scan that prove returns
    // refers into that very string. The unique_ptr keeps the string at one address while the
    // outcome is moved on; a plain std::string member could store short text inline and leave the
    // scan pointing at the old place.
    Outcome o;
    o.content = std::move(result);
    auto scanned = prove(doc, *o.content, expected, label);
    if (!scanned.ok()) return scanned.error();
    o.doc = std::move(scanned.value());
    o.removed = removed;
    return o;
}

// The tree of an object whose one member is path[from] holding value, with
// the objects of the path's further segments between them.
VTree nestedTree(const Path& path, size_t from, const VTree& value) {
    // For the path a, b, c and from 1 the tree is {"b": {"c": value}}.
    VTree t = emptyObjectTree();
    // Every member is missing from an empty object, so this cannot fail.
    expectSet(t, Path(path.begin() + static_cast<std::ptrdiff_t>(from), path.end()), value);
    return t;
}

// Picks one of three splices: replace the node found, insert a member where the path stops, or
// write a new root when the content has none. Each branch must set splice and expected as a pair,
// since the proof holds the spliced text against expected. An outcome without content means that
// nothing changed.
errs::Result<Outcome> setOn(const Doc& doc, const Path& path, const Value& value) {
    auto prepared = prepare(path, value);
    if (!prepared.ok()) return prepared.error();
    const auto& [label, v] = prepared.value();
    if (auto err = readable(doc)) return err;

    errs::Result<Splice> splice = Splice{};
    // What the edit adds when it creates members, and what the result must hold.
    VTree added;
    Expected expected;
    if (doc.hasRoot()) {
        auto r = resolve(doc, path);
        if (!r.ok()) return r.error();
        const Resolved& at = r.value();
        if (at.found) {
            const Node& n = doc.node(at.node);
            // An object or array gives way only to a raw value; with any other value the call
            // fails before a splice is planned.
            if (!v.raw && n.kind != KindScalar)
                return errs::Errorf("%w: %s: %s; összetett értéket csak JSON-literálként (Raw) lehet beírni",
                                    ErrNotScalar, loc(label, at.line), kindName(n.kind));
            // An equal value ends the edit here, so the text already in the content keeps its
            // spelling.
            if (sameValue(doc, at.node, v.expected, v.expected.root)) return Outcome{};
            splice = replaceValue(doc, at.node, at.indent, v.render);
            expected = Expected::replaced(doc, at.node, v.expected);
        } else if (doc.node(at.parent).kind == KindSeq) {
            // Set creates object members but no array elements, so an index without an element is
            // an error even when more segments follow it.
            return errs::Errorf("%w: %s: nincs ilyen indexű elem; új elemet az Append fűz a tömb végére", ErrNoIndex,
                                loc(joinPath(path, at.depth + 1), doc.node(at.parent).line));
        } else {
            // path[at.depth] is the first segment with no member. With the path a, b, c and only a
            // present, depth is 1: b goes into the object a and holds {"c": value}. The tree for
            // the proof must start from the same depth as the splice.
            splice = insertMember(doc, at.parent, path[at.depth], nest(path, at.depth + 1, v.render));
            added = nestedTree(path, at.depth, v.expected);
            // The new member is expected last, at the index equal to the old member count: after
            // two members it stands at 2, counted from 0.
            expected = Expected::inserted(doc, at.parent, doc.node(at.parent).count, added.key(added.root, 0), added,
                                          added.kid(added.root, 0));
        }
    } else {
        // Without a root the whole path is new, so the tree starts at segment 0 and the proof
        // covers the whole content.
        splice = newRoot(doc, path, v.render);
        added = nestedTree(path, 0, v.expected);
        expected = Expected::whole(added);
    }

    if (!splice.ok()) return errs::Errorf("%s: %w", label, splice.error());
    auto result = std::make_unique<std::string>(apply(doc, splice.value()));
    // A splice that gives back the same bytes also counts as no change. The lengths are compared
    // first: this ensures that the result is at least as long as the byte order mark, and substr
    // would throw if it were shorter.
    if (result->size() == doc.bom.size() + doc.body.size() && std::string_view(*result).substr(doc.bom.size()) == doc.body)
        return Outcome{};
    return proven(doc, std::move(result), expected, label, false);
}

// A path that leads to nothing is a success: a content without a root, a null on the way and a
// missing target each give an outcome with no content and removed false. Other errors of resolve
// are passed on.
errs::Result<Outcome> unsetOn(const Doc& doc, const Path& path) {
    if (auto err = checkPath(path)) return err;
    const std::string label = joinPath(path);
    if (!doc.hasRoot()) return Outcome{};
    auto r = resolve(doc, path);
    if (!r.ok()) {
        if (isNullStep(r.error())) return Outcome{};
        return r.error();
    }
    if (!r.value().found) return Outcome{};
    // Asked only once there is something to remove, so unsetting a missing path succeeds even on
    // content that readable would refuse.
    if (auto err = readable(doc)) return err;
    const size_t parent = doc.parentOf(r.value().node);
    auto result = std::make_unique<std::string>(apply(doc, removeChild(doc, parent, r.value().index)));
    return proven(doc, std::move(result), Expected::removed(doc, parent, r.value().index), label, true);
}

// Inserts before the element at index at, or at the end when append is set, in which case at is
// not read. Unlike setOn it creates nothing on the way: the path must lead to an existing array.
errs::Result<Outcome> insertOn(const Doc& doc, const Path& path, int64_t at, bool append, const Value& value) {
    auto prepared = prepare(path, value);
    if (!prepared.ok()) return prepared.error();
    const auto& [label, v] = prepared.value();
    // An empty content, a null on the way, a missing target and a target of another kind all come
    // back as ErrNotScalar; only the text differs.
    if (!doc.hasRoot()) return errs::Errorf("%w: %s: nincs ilyen tömb (üres fájl)", ErrNotScalar, label);
    auto r = resolve(doc, path);
    if (!r.ok()) {
        if (isNullStep(r.error())) return errs::Errorf("%w: %s: nincs ilyen tömb", ErrNotScalar, label);
        return r.error();
    }
    if (!r.value().found) return errs::Errorf("%w: %s: nincs ilyen tömb", ErrNotScalar, label);
    const size_t array = r.value().node;
    const Node& n = doc.node(array);
    const std::string where = loc(label, r.value().line);
    if (n.kind != KindSeq) return errs::Errorf("%w: %s: %s, nem tömb", ErrNotScalar, where, kindName(n.kind));
    const int64_t count = static_cast<int64_t>(n.count);
    int64_t position = count;
    if (!append) {
        // An index equal to count is valid and adds at the end: an array of 3 accepts 0 to 3, an
        // empty one only 0.
        if (at < 0 || at > count) {
            if (count > 0)
                return errs::Errorf("%w: %s: a tömb %d elemű, a beszúrási index 0 és %d között lehet", ErrNoIndex,
                                    where, count, count);
            return errs::Errorf("%w: %s: a tömb üres, csak a 0. index érvényes", ErrNoIndex, where);
        }
        position = at;
    }
    if (auto err = readable(doc)) return err;
    // position lies between 0 and count here, so the cast cannot wrap a negative number.
    const size_t pos = static_cast<size_t>(position);
    auto splice = insertElem(doc, array, pos, v.render);
    if (!splice.ok()) return errs::Errorf("%s: %w", label, splice.error());
    // The {} stands where setOn passes the member's key, since an array element has none.
    return proven(doc, std::make_unique<std::string>(apply(doc, splice.value())),
                  Expected::inserted(doc, array, pos, {}, v.expected, v.expected.root), label, false);
}

// The content an outcome stands for.
std::string contentOf(std::string_view before, Outcome& o) {
    // Moves the string out of the outcome, whose doc refers into it and must not be used
    // afterwards; removed stays readable, which Unset relies on. Without new content the input is
    // copied back unchanged.
    return o.content ? std::move(*o.content) : std::string(before);
}

}  // namespace

// The path is checked before the parse, so a bad path is reported even when the content is
// malformed too. setOn checks it again because Document::Set reaches it without this step.
errs::Result<std::string> Set(std::string_view content, const Path& path, const Value& value) {
    if (auto err = checkPath(path)) return err;
    auto doc = parse(content);
    if (!doc.ok()) return doc.error();
    auto o = setOn(doc.value(), path, value);
    if (!o.ok()) return o.error();
    return contentOf(content, o.value());
}

// The flag returned with the content tells a real removal from a path that led to nothing, where
// the content equals the input.
errs::Result<UnsetResult> Unset(std::string_view content, const Path& path) {
    if (auto err = checkPath(path)) return err;
    auto doc = parse(content);
    if (!doc.ok()) return doc.error();
    auto o = unsetOn(doc.value(), path);
    if (!o.ok()) return o.error();
    return UnsetResult{contentOf(content, o.value()), o.value().removed};
}

errs::Result<std::string> Insert(std::string_view content, const Path& path, int64_t at, bool append,
                                 const Value& value) {
    if (auto err = checkPath(path)) return err;
    auto doc = parse(content);
    if (!doc.ok()) return doc.error();
    auto o = insertOn(doc.value(), path, at, append, value);
    if (!o.ok()) return o.error();
    return contentOf(content, o.value());
}

// Nothing is parsed here: the edit starts from the document's own scan, and the outcome, which
// carries the scan of the new content, goes on to edited.
errs::Result<Document::Edit> Document::Set(const Path& path, const Value& value) const {
    return edited(setOn(doc(), path, value));
}

errs::Result<Document::Edit> Document::Unset(const Path& path) const { return edited(unsetOn(doc(), path)); }

errs::Result<Document::Edit> Document::Insert(const Path& path, int64_t at, bool append, const Value& value) const {
    return edited(insertOn(doc(), path, at, append, value));
}

}  // namespace jsonsplice
