// The write operations: each scans the content, plans one splice, applies it
// and proves the result before returning it.
#include <utility>

#include "jsonsplice/jsonsplice.h"
#include "jsonsplice/lookup.h"
#include "jsonsplice/splice.h"
#include "jsonsplice/value.h"
#include "jsonsplice/verify.h"

namespace jsonsplice {

namespace {

// The checked path's label, the value to write and the scanned content: the
// common start of the operations that write a value.
struct Prepared {
    std::string label;
    NewValue value;
    Doc doc;
};

errs::Result<Prepared> prepare(std::string_view content, const Path& path, const Value& value) {
    if (auto err = checkPath(path)) return err;
    Prepared p;
    p.label = joinPath(path);
    auto v = newValue(value);
    if (!v.ok()) return errs::Errorf("%s: %w", p.label, v.error());
    p.value = std::move(v.value());
    auto doc = parse(content);
    if (!doc.ok()) return doc.error();
    p.doc = std::move(doc.value());
    return p;
}

}  // namespace

errs::Result<std::string> Set(std::string_view content, const Path& path, const Value& value) {
    auto prepared = prepare(content, path, value);
    if (!prepared.ok()) return prepared.error();
    const auto& [label, v, doc] = prepared.value();
    auto old = oldTree(doc);
    if (!old.ok()) return old.error();

    errs::Result<Splice> splice = Splice{};
    if (doc.hasRoot()) {
        auto r = resolve(doc, path);
        if (!r.ok()) return r.error();
        const Resolved& at = r.value();
        if (at.found) {
            const Node& n = doc.node(at.node);
            if (!v.raw && n.kind != KindScalar)
                return errs::Errorf("%w: %s: %s; összetett értéket csak JSON-literálként (Raw) lehet beírni",
                                    ErrNotScalar, loc(label, at.line), kindName(n.kind));
            if (equalTree(old.value(), subTree(old.value(), path), v.expected, v.expected.root))
                return std::string(content);
            splice = replaceValue(doc, at.node, at.indent, v.render);
        } else if (doc.node(at.parent).kind == KindSeq) {
            return errs::Errorf("%w: %s: nincs ilyen indexű elem; új elemet az Append fűz a tömb végére", ErrNoIndex,
                                loc(joinPath(path, at.depth + 1), doc.node(at.parent).line));
        } else {
            splice = insertMember(doc, at.parent, path[at.depth], nest(path, at.depth + 1, v.render));
        }
    } else {
        splice = newRoot(doc, path, v.render);
    }

    if (!splice.ok()) return errs::Errorf("%s: %w", label, splice.error());
    std::string result = apply(doc, splice.value());
    if (result == content) return result;
    VTree expected = doc.hasRoot() ? std::move(old.value()) : emptyObjectTree();
    if (!expectSet(expected, path, v.expected))
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    if (auto err = verify(doc, result, expected, label)) return err;
    return result;
}

errs::Result<UnsetResult> Unset(std::string_view content, const Path& path) {
    if (auto err = checkPath(path)) return err;
    const std::string label = joinPath(path);
    auto parsed = parse(content);
    if (!parsed.ok()) return parsed.error();
    const Doc& doc = parsed.value();
    UnsetResult unchanged{std::string(content), false};
    if (!doc.hasRoot()) return unchanged;
    auto r = resolve(doc, path);
    if (!r.ok()) {
        if (isNullStep(r.error())) return unchanged;
        return r.error();
    }
    if (!r.value().found) return unchanged;
    auto old = oldTree(doc);
    if (!old.ok()) return old.error();
    const size_t parent = doc.node(r.value().node).parent;
    std::string result = apply(doc, removeChild(doc, parent, r.value().index));
    VTree expected = std::move(old.value());
    expectUnset(expected, path);
    if (auto err = verify(doc, result, expected, label)) return err;
    return UnsetResult{std::move(result), true};
}

errs::Result<std::string> insertValue(std::string_view content, const Path& path, int64_t at, bool append,
                                      const Value& value) {
    auto prepared = prepare(content, path, value);
    if (!prepared.ok()) return prepared.error();
    const auto& [label, v, doc] = prepared.value();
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
        if (at < 0 || at > count) {
            if (count > 0)
                return errs::Errorf("%w: %s: a tömb %d elemű, a beszúrási index 0 és %d között lehet", ErrNoIndex,
                                    where, count, count);
            return errs::Errorf("%w: %s: a tömb üres, csak a 0. index érvényes", ErrNoIndex, where);
        }
        position = at;
    }
    auto old = oldTree(doc);
    if (!old.ok()) return old.error();
    auto splice = insertElem(doc, array, static_cast<size_t>(position), v.render);
    if (!splice.ok()) return errs::Errorf("%s: %w", label, splice.error());
    std::string result = apply(doc, splice.value());
    VTree expected = std::move(old.value());
    expectInsert(expected, path, position, v.expected);
    if (auto err = verify(doc, result, expected, label)) return err;
    return result;
}

errs::Result<std::string> Append(std::string_view content, const Path& path, const Value& value) {
    return insertValue(content, path, 0, true, value);
}

errs::Result<std::string> Insert(std::string_view content, const Path& path, int64_t index, const Value& value) {
    return insertValue(content, path, index, false, value);
}

}  // namespace jsonsplice
