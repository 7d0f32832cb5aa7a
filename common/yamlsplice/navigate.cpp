/*
 * Resolves a key path against a parsed YAML tree and refuses structures that cannot be edited in
 * place. descend keeps the current container and its label and calls stepDown once per segment;
 * that goes through seqElem for a list and through checkMap, lookup and checkPair for a mapping.
 * Nodes are only read here, and no state outlives a call. Refusals come back as errors.
 */
#include "yamlsplice/navigate.h"

#include <limits>

#include "editkit/keypath.h"
#include "yamlsplice/anchors.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/flow.h"
#include "yamlsplice/stream.h"

namespace yamlsplice {

std::string joinPath(const Path& path) { return editkit::JoinPath(path); }

// i is an index while JoinPath takes a count, hence the + 1: for the path a, b, c and i = 1 the
// label is "a.b".
std::string prefixLabel(const Path& path, size_t i) {
    return editkit::JoinPath(path, i + 1);
}

// YAML keys may hold any bytes the parser accepted, so segments are not
// required to be UTF-8 here.
errs::Error checkPath(const Path& path) { return editkit::CheckPath(path, editkit::Segments::AnyBytes); }

// On false, *out keeps its old value, so callers must test the result before using it.
bool canonicalIndex(std::string_view s, int64_t* out) {
    auto v = editkit::CanonicalIndex(s);
    if (!v) return false;
    *out = *v;
    return true;
}

// The scan goes on after a match, since only a full pass can show that the key is unique. A
// missing key is no error: the returned Pair then has a null key.
errs::Result<Pair> lookup(const Node* m, std::string_view key, std::string_view label) {
    Pair found;
    for (size_t i = 0; i + 1 < m->content().size(); i += 2) {
        const Node* k = m->content()[i];
        // Values are compared after unquoting, so a and "a" are the same key here and count as
        // duplicates.
        if (!k->isScalar() || k->value() != key) continue;
        if (found.key)
            return errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", ErrDuplicate, label, found.key->line,
                                k->line);
        found = {k, m->content()[i + 1]};
    }
    return found;
}

namespace {

errs::Error refuse(std::string_view detail, std::string_view label, int line) {
    return errs::Errorf("%w: %s: %s", ErrUnsupported, location(label, line), detail);
}

}  // namespace

errs::Error checkMap(const Node* m, std::string_view label) {
    int line = m->line;
    if (m->flow && !flowEditable(m))
        return refuse("flow-stílusú map ({...}), kézzel írd át blokk-stílusra", label, line);
    // Anchors, tags and merge keys stay as they are; the mapping's own keys are edited.
    if (m->content().empty() && !m->flow) return refuse("üres map", label, line);
    return {};
}

// The value's own anchor or tag does not refuse the pair, only an alias does, and that is reported
// with the key's line.
errs::Error checkPair(const Node* k, const Node* v, std::string_view label) {
    int line = k->line;
    if (!k->anchor().empty() || k->tagged) return refuse("a kulcs horgonyt vagy explicit taget visel", label, line);
    if (v->kind == NodeKind::Alias) return aliasRefused(v, label, line);
    return {};
}

errs::Error checkSeq(const Node* s, std::string_view label) {
    int line = s->line;
    if (s->flow && !flowEditable(s))
        return refuse("flow-stílusú lista ([...]), kézzel írd át blokk-stílusra", label, line);
    return {};
}

errs::Error checkElem(const Node* e, std::string_view label) {
    if (e->kind == NodeKind::Alias) return aliasRefused(e, label, e->line);
    return {};
}

errs::Result<const Node*> seqElem(const Node* s, std::string_view segment, std::string_view parentLabel,
                                  std::string_view ownLabel) {
    if (isStream(s)) return documentAt(s, segment, ownLabel);
    if (errs::Error err = checkSeq(s, parentLabel)) return err;
    int64_t i = 0;
    // Tells a number too large for int64_t from text that is no index: 9223372036854775808 gets
    // the out-of-range message, 007 the one asking for an index.
    bool digitsOnly = !segment.empty() && segment.find_first_not_of("0123456789") == std::string_view::npos;
    bool canonical = canonicalIndex(segment, &i);
    // canonical has to be tested first: i stays 0 for a segment like "x", which would otherwise
    // select the first element.
    if (canonical && static_cast<uint64_t>(i) < s->content().size()) {
        const Node* e = s->content()[static_cast<size_t>(i)];
        if (errs::Error err = checkElem(e, ownLabel)) return err;
        return e;
    }
    // A canonical index out of range, or one too large for 64 bits.
    if (canonical || (digitsOnly && segment[0] != '0'))
        return errs::Errorf("%w: %s: a lista %d elemű, nincs %s. indexű eleme; új listaelemet az Insert/Append ad",
                            ErrNotScalar, location(parentLabel, s->line), s->content().size(), segment);
    return errs::Errorf("%w: %s: a szülő lista, az elemét indexszel kell címezni (0, 1, 2…)", ErrNotScalar,
                        location(ownLabel, s->line));
}

errs::Result<Step> stepDown(const Node* container, std::string_view segment, std::string_view parentLabel,
                            std::string_view ownLabel) {
    if (container->isSeq()) {
        auto e = seqElem(container, segment, parentLabel, ownLabel);
        if (!e.ok()) return e.error();
        return Step{nullptr, e.value(), e.value()->line};
    }
    // The root is recognised by its label, so callers must pass rootLabel for it to get its own
    // message.
    if (!container->isMap() && parentLabel == rootLabel) return belowRootScalar(container->line);
    if (!container->isMap())
        return errs::Errorf("%w: %s: skalár érték, nem szekció, nem tehető alá kulcs", ErrNotScalar,
                            location(parentLabel, container->line));
    if (errs::Error err = checkMap(container, parentLabel)) return err;
    auto found = lookup(container, segment, ownLabel);
    if (!found.ok()) return found.error();
    const Pair& p = found.value();
    // Returns before checkPair, which dereferences both nodes.
    if (!p.key) return Step{};
    if (errs::Error err = checkPair(p.key, p.value, ownLabel)) return err;
    return Step{p.key, p.value, p.key->line};
}

// An empty path succeeds without calling visit. When a step's value is null, visit must stop or
// return an error, because going on would dereference it in the next stepDown.
errs::Error descend(const Node* root, const Path& path, const DescentVisit& visit) {
    const Node* cur = root;
    std::string parent(rootLabel);
    for (size_t i = 0; i < path.size(); ++i) {
        std::string own = prefixLabel(path, i);
        auto step = stepDown(cur, path[i], parent, own);
        if (!step.ok()) return step.error();
        const bool last = i + 1 == path.size();
        // The label is a view of own, which is moved from below, so visit must not keep it.
        auto next = visit(Descent{cur, step.value(), own, last});
        if (!next.ok()) return next.error();
        if (last || next.value() == Descend::stop) break;
        cur = step.value().value;
        parent = std::move(own);
    }
    return {};
}

}  // namespace yamlsplice
