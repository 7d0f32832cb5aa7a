/*
 * Turns a key typed by the user into a path and reads what stands there. Resolve takes a dotted
 * key as it is, and matches a single name first against the top level and then against the last
 * segment of the leaves. Get resolves, looks the path up and returns either one leaf or, through
 * List, the leaves below it. Formats decide through the backend whether an unknown name may become
 * a new top-level key.
 */
#include "edit/resolve.h"

#include <map>

#include "edit/errors.h"

namespace edit {

errs::Error newAmbiguousError(std::string key, std::vector<Entry> matches) {
    // The text is built before key and matches are moved into the record.
    std::string text = errs::Sprintf("kétértelmű rövid kulcs: %s (%d találat):", key, matches.size());
    for (const auto& m : matches) text += errs::Sprintf("\n  %s (%d. sor)", JoinKey(m.Path), m.Line);
    text += "\nadd meg a teljes, pontozott útvonalat";
    return errs::Record(AmbiguousError{std::move(key), std::move(matches)}, std::move(text));
}

errs::Error newNoTopKeyError(std::string key, errs::Error cause) {
    std::string text = errs::Sprintf("%s: %s; új kulcshoz szakasz.kulcs kell", ErrNoKey.text(), key);
    return errs::Record(NoTopKeyError{std::move(key), cause}, std::move(text), {ErrNoKey, cause});
}

namespace {

// Whether any index segment of the path leads into a sequence. Lookups of the
// same prefix are shared across the candidates of one resolution, so that a
// short key with many candidates inside arrays looks each prefix up once.
class seqProbe {
public:
    explicit seqProbe(const Doc& d) : d_(d), noSeqs_(!d.backend->hasSequences()) {}

    // For a.0.b the index at position 1 makes it look up a, and the answer is true if a is a
    // sequence. A map key that merely looks like an index gives false, as does a prefix whose
    // lookup fails.
    bool inSeq(const KeyPath& path) {
        if (noSeqs_) return false;
        for (size_t i = 0; i < path.size(); ++i) {
            if (!index(path[i])) continue;
            KeyPath prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i));
            auto it = cache_.find(prefix);
            bool seq;
            if (it != cache_.end()) {
                seq = it->second;
            } else {
                auto n = d_.model->Lookup(prefix);
                // A short key stays unique across a file's documents, not within one of them.
                seq = n.ok() && n.value().Kind == KindSeq && !n.value().Documents;
                cache_.emplace(std::move(prefix), seq);
            }
            if (seq) return true;
        }
        return false;
    }

private:
    // Held by reference, so the probe must not outlive the document; the cache assumes the model
    // does not change meanwhile.
    const Doc& d_;
    bool noSeqs_;
    std::map<KeyPath, bool> cache_;
};

}  // namespace

bool inSeq(const Doc& d, const KeyPath& path) { return seqProbe(d).inSeq(path); }

errs::Result<Target> Resolve(const Doc& d, std::string_view key) {
    auto split = SplitKey(key);
    if (!split.ok()) return split.error();
    Target t;
    t.Input = std::string(key);
    t.Path = std::move(split).value();
    // A dotted key is not checked for existence here; callers find out from their own lookup.
    if (t.Path.size() >= 2) return t;

    auto top = d.model->Lookup(t.Path);
    if (!top.ok()) return top.error();
    // An existing top-level key of any kind wins over deeper leaves of the same name, so it is
    // never ambiguous.
    if (top.value().Kind != KindNone) return t;

    const auto& leaves = d.model->Leaves();
    if (!leaves.ok()) return leaves.error();
    std::vector<Entry> candidates;
    seqProbe probe(d);
    for (const auto& leaf : leaves.value()) {
        if (leaf.Path.empty() || !d.sameKey(leaf.Path.back(), t.Path[0])) continue;
        // Leaves inside sequences are reachable only by full path; otherwise a name repeated in
        // each list element would make short keys ambiguous.
        if (probe.inSeq(leaf.Path)) continue;
        candidates.push_back(leaf);
    }
    if (candidates.empty()) {
        if (d.backend->NewTopAllowed()) {
            // The path stays the single name as typed, and NewTop tells the caller that nothing
            // exists there yet.
            t.NewTop = true;
            return t;
        }
        return newNoTopKeyError(std::string(key));
    }
    if (candidates.size() > 1) return newAmbiguousError(std::string(key), std::move(candidates));
    t.Path = candidates[0].Path;
    t.Short = t.Path.size() > 1;
    return t;
}

errs::Result<Target> resolve(const Doc& d, std::string_view key) {
    auto t = Resolve(d, key);
    if (!t.ok()) return errs::Errorf("%s: %w", d.Path, t.error());
    return t;
}

// Compares whole segments by the document's own key equality, so a.b is a prefix of a.b.c but not
// of a.bc. A path is a prefix of itself.
bool hasPrefix(const Doc& d, const KeyPath& path, const KeyPath& prefix) {
    if (path.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!d.sameKey(path[i], prefix[i])) return false;
    return true;
}

errs::Result<std::vector<Entry>> List(const Doc& d, const KeyPath& prefix) {
    auto leaves = d.Leaves();
    // An empty prefix selects every leaf, and a failed listing is passed on unchanged.
    if (!leaves.ok() || prefix.empty()) return leaves;
    std::vector<Entry> out;
    for (auto& e : leaves.value())
        if (hasPrefix(d, e.Path, prefix)) out.push_back(std::move(e));
    return out;
}

namespace {

// Whether the leaf at path, reached through an alias, is marked as an alias
// of a secret; a leaf the listing cannot show counts as one.
bool aliasOfSecret(const Doc& d, const KeyPath& path) {
    const auto& leaves = d.model->Leaves();
    // Failing to list must hide the value, not show it.
    if (!leaves.ok()) return true;
    for (const auto& e : leaves.value())
        if (e.Path == path) return e.AliasOfSecret;
    return true;
}

}  // namespace

// Fills Leaf for a scalar and Entries for a map or sequence. A missing dotted key and a NewTop
// target both pass resolution and end as ErrNoKey at the bottom.
errs::Result<GetResult> Get(const Doc& d, std::string_view key) {
    auto t = resolve(d, key);
    if (!t.ok()) return t.error();
    auto n = d.model->Lookup(t.value().Path);
    if (!n.ok()) return n.error();
    GetResult r;
    r.target = t.value();
    switch (n.value().Kind) {
        case KindScalar:
            r.Leaf = Entry{r.target.Path, n.value().Value, n.value().Line, n.value().Tag};
            // The path of an alias may look harmless while its value belongs to a secret key, so
            // the mark is taken from the listing.
            if (n.value().ViaAlias) r.Leaf->AliasOfSecret = aliasOfSecret(d, r.target.Path);
            return r;
        case KindMap:
        case KindSeq: {
            auto entries = List(d, r.target.Path);
            if (!entries.ok()) return entries.error();
            r.Entries = std::move(entries).value();
            return r;
        }
        case KindNone:
            break;
    }
    return errs::Errorf("%s: %w: %s", d.Path, ErrNoKey, JoinKey(r.target.Path));
}

}  // namespace edit
