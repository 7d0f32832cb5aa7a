// Unset: removes one scalar leaf by deleting whole lines, and the sections it
// empties as long as nothing else would be lost with them.
#include <algorithm>
#include <optional>

#include "yamlsplice/anchors.h"
#include "yamlsplice/blockscalar.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/flow.h"
#include "yamlsplice/spans.h"
#include "yamlsplice/stream.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

namespace {

// One level of the walk down the path.
struct Level {
    const Node* m = nullptr;  // the container the segment was looked up in
    const Node* k = nullptr;  // the key (null for a list level)
    const Node* v = nullptr;  // the value or element
    bool seq = false;
};

// The text before a key on its line; false when the key cannot be located.
bool beforeKey(const Doc& d, const Node* k, std::string_view* out) {
    const std::optional<Line> l = d.lineOf(k->line);
    if (!l) return false;
    long at = runeColToByte(l->text, k->column() - 1);
    if (at < 0) return false;
    *out = l->text.substr(0, static_cast<size_t>(at));
    return true;
}

bool keyStartsLine(const Doc& d, const Node* k) {
    std::string_view before;
    return beforeKey(d, k, &before) && before.find_first_not_of(' ') == std::string_view::npos;
}

bool keyAfterDash(const Doc& d, const Node* k) {
    std::string_view before;
    if (!beforeKey(d, k, &before)) return false;
    before.remove_prefix(std::min(before.size(), static_cast<size_t>(indentOf(before))));
    return !before.empty() && before.find_first_not_of("- \t") == std::string_view::npos;
}

// Whether the key's line carries a comment after the key. A number sign in a
// quoted value counts too: the check errs towards keeping the section.
bool keyLineHasComment(const Doc& d, const Node* k) {
    const std::optional<Line> l = d.lineOf(k->line);
    if (!l) return false;
    long at = runeColToByte(l->text, k->column() - 1);
    if (at < 0) return false;
    std::string_view rest = l->text.substr(static_cast<size_t>(at));
    size_t i = 0;
    if (k->doubleQuoted && !rest.empty()) {
        for (i = 1; i < rest.size() && rest[i] != '"'; ++i)
            if (rest[i] == '\\') ++i;
        ++i;
    } else if (k->singleQuoted && !rest.empty()) {
        for (i = 1; i < rest.size(); ++i) {
            if (rest[i] != '\'') continue;
            if (i + 1 < rest.size() && rest[i + 1] == '\'') {
                ++i;
                continue;
            }
            break;
        }
        ++i;
    }
    if (i >= rest.size()) return false;
    rest = rest.substr(i);
    for (size_t j = 0; j < rest.size(); ++j)
        if (rest[j] == '#' && (j == 0 || rest[j - 1] == ' ' || rest[j - 1] == '\t')) return true;
    return false;
}

// Whether removing section p's key line with lines first..last would lose a comment.
bool blockHasComment(const Doc& d, const Node* p, long first, long last) {
    if (keyLineHasComment(d, p)) return true;
    for (long i = p->line; i < first; ++i)
        if (isComment(d.lines[static_cast<size_t>(i)].text)) return true;
    for (size_t i = static_cast<size_t>(last) + 1; i < d.lines.size(); ++i) {
        std::string_view t = d.lines[i].text;
        if (isBlank(t)) continue;
        return isComment(t) && indentOf(t) > p->column() - 1;
    }
    return false;
}

size_t entries(const Node* m) { return m->content().size() / 2; }

// The first key of a list element's mapping stands on the dash line; the
// next key, written right below the value, can move up in its place: the
// splice runs from the key to the next key's first character, which keeps
// its column. Empty when the text does not allow it (a comment on the way,
// blank lines, another layout).
std::optional<Span> nextKeyMovesUp(const Doc& d, const Node* m, const Node* k, long valueEnd) {
    if (m->content().size() < 4 || m->content()[0] != k) return std::nullopt;
    const Node* next = m->content()[2];
    if (next->line - 1 != valueEnd + 1 || next->column() != k->column()) return std::nullopt;
    if (!keyStartsLine(d, next) || keyLineHasComment(d, k)) return std::nullopt;
    const size_t from = d.offsetOf(k);
    const size_t to = d.offsetOf(next);
    if (from == std::string_view::npos || to == std::string_view::npos || to <= from) return std::nullopt;
    return Span{from, to};
}

}  // namespace

errs::Result<Outcome> unsetOn(const Doc& d, const Path& path) {
    if (errs::Error err = checkPath(path)) return err;
    std::string label = joinPath(path);
    Outcome unchanged;
    if (!d.root) return unchanged;

    std::vector<Level> steps;
    bool missing = false;
    errs::Error refused = descend(d.root, path, [&](const Descent& s) -> errs::Result<Descend> {
        const Node* node = s.step.value;
        if (isStream(s.container) && s.last) return wholeDocument(s.label, s.step.line);
        if (s.container->isSeq() && !s.container->flow && s.last)
            return errs::Errorf("%w: %s: listaelem; listaelemet nem törlök, csak az elem map-jének kulcsát",
                                ErrNotScalar, location(s.label, s.step.line));
        if (!node) {
            // A key that only a merge key gives is deleted at its anchored original.
            if (errs::Error err =
                    refuseMerged(s.container, path[steps.size()], location(s.label, s.container->line), "töröld"))
                return err;
            missing = true;
            return Descend::stop;
        }
        steps.push_back({s.container, s.step.key, node, s.container->isSeq()});
        if (s.last || node->isSeq() || node->isMap()) return Descend::on;
        if (node->isEmptyValue()) {
            missing = true;
            return Descend::stop;
        }
        if (node->isScalar())
            return errs::Errorf("%w: %s: skalár érték, nem szekció", ErrNotScalar, location(s.label, s.step.line));
        return errs::Errorf("%w: %s: váratlan csomópont", ErrUnsupported, location(s.label, s.step.line));
    });
    if (refused) return refused;
    if (missing) return unchanged;
    if (steps.back().m->flow) return unsetFlow(d, path, steps.back().m, steps.back().k, steps.back().v);

    size_t j = steps.size() - 1;
    const Node* k = steps[j].k;
    const Node* v = steps[j].v;
    std::string where = location(label, k->line);
    if (!v->isScalar())
        return errs::Errorf("%w: %s: %s, csak skalár levél törölhető", ErrNotScalar, where, kindName(v));
    // Its aliases would be left without it.
    if (!v->anchor().empty()) return errs::Errorf("%w: %s: horgonyt (&) visel", ErrUnsupported, where);
    // The entry's lines run from its key to the end of its value's text.
    const long valueEnd = valueLastLine(d, k, v);
    if (valueEnd < 0) {
        if (v->isBlockScalar())
            return errs::Errorf("%w: %s: többsoros blokk-skalár (| vagy >)", ErrUnsupported, where);
        return errs::Errorf("%w: %s: az érték nem egysoros skalár (több sorra törik)", ErrUnsupported, where);
    }
    if (!keyStartsLine(d, k)) {
        const std::optional<Span> up = keyAfterDash(d, k) ? nextKeyMovesUp(d, steps[j].m, k, valueEnd) : std::nullopt;
        if (up) {
            std::string out = d.apply(up->start, up->end, "");
            TTree expected = toTree(d.root);
            expectUnset(expected, path, j);
            auto o = proven(d, std::move(out), expected, label, true);
            if (o.ok()) o.value().alsoChanged = aliasPaths(d.root, path);
            return o;
        }
        if (keyAfterDash(d, k))
            return errs::Errorf("%w: %s: a kulcs a listaelem jelével (-) egy sorban áll, a sora nem törölhető",
                                ErrUnsupported, where);
        return errs::Errorf("%w: %s: a kulcs nem a sor elején áll", ErrUnsupported, where);
    }
    // A document may be emptied: the proof checks that it stays a document.
    if (j > 0 && steps[j - 1].seq && !isStream(steps[j - 1].m) && entries(steps[j].m) == 1)
        return errs::Errorf("%w: %s: a listaelem egyetlen kulcsa; törlése után üres elem (-) maradna", ErrUnsupported,
                            where);

    long first = k->line - 1;
    long last = std::max(first, valueEnd);
    while (j > 0) {
        if (entries(steps[j].m) > 1) break;
        if (steps[j - 1].seq) break;
        if (j >= 2 && steps[j - 2].seq && entries(steps[j - 1].m) == 1) break;
        const Node* p = steps[j - 1].k;
        if (!keyStartsLine(d, p) || blockHasComment(d, p, first, last)) break;
        --j;
        first = p->line - 1;
    }

    const Line lf = d.lines[static_cast<size_t>(first)];
    const Line ll = d.lines[static_cast<size_t>(last)];
    size_t start = lf.start;
    if (!ll.hasNL && first > 0) {
        // The text ends without a line break and keeps ending so.
        const Line prev = d.lines[static_cast<size_t>(first) - 1];
        start = prev.start + prev.text.size();
    }
    std::string out = d.apply(start, ll.full, "");
    TTree expected = toTree(d.root);
    expectUnset(expected, path, j);
    auto o = proven(d, std::move(out), expected, label, true);
    if (o.ok()) o.value().alsoChanged = aliasPaths(d.root, path);
    return o;
}

errs::Result<UnsetResult> Unset(std::string_view data, const Path& path) {
    if (errs::Error err = checkPath(path)) return err;
    auto parsed = parse(data);
    if (!parsed.ok()) return parsed.error();
    auto o = unsetOn(parsed.value(), path);
    if (!o.ok()) return o.error();
    if (!o.value().content) return UnsetResult{std::string(data), false};
    return UnsetResult{std::move(*o.value().content), true};
}

}  // namespace yamlsplice
