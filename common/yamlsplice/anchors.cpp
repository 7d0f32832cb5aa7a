/*
 * Handles what tags, anchors, aliases and merge keys mean for an edit of a YAML tree. Some
 * functions refuse a write with an error that points to the place to edit instead; others find the
 * mapping a merged key comes from, or the further paths where a node on the edited path shows up
 * through its anchor. A mapping's content is a flat list of key, value, key, value, so the loops
 * step by two and leave out an unpaired last node.
 */
#include "yamlsplice/anchors.h"

#include <unordered_map>

#include "editkit/keypath.h"
#include "yamlsplice/errors.h"

namespace yamlsplice {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

// Goes by the tag and not by the text <<, so a key with that text but another tag is an ordinary
// one.
bool isMergeKey(const Node* k) { return k->isScalar() && k->tag() == "!!merge"; }

// The nodes a merge key's value names: one alias or mapping, or a list of them.
std::vector<const Node*> mergeSources(const Node* value) {
    std::vector<const Node*> out;
    if (value->isSeq()) {
        for (const Node* c : value->content()) out.push_back(c);
    } else {
        out.push_back(value);
    }
    return out;
}

// Follows one alias step; the result is null for a null node or an alias without a target.
const Node* resolved(const Node* n) { return n && n->kind == NodeKind::Alias ? n->target() : n; }

// Merge keys do not count, even when the key asked for is spelled like one.
bool hasOwnKey(const Node* m, std::string_view key) {
    for (size_t i = 0; i + 1 < m->content().size(); i += 2) {
        const Node* k = m->content()[i];
        if (k->isScalar() && !isMergeKey(k) && k->value() == key) return true;
    }
    return false;
}

// One step down without following aliases; null for a dead end.
const Node* childAt(const Node* n, std::string_view segment) {
    if (n->isSeq()) {
        auto i = editkit::CanonicalIndex(segment);
        if (!i || static_cast<uint64_t>(*i) >= n->content().size()) return nullptr;
        return n->content()[static_cast<size_t>(*i)];
    }
    if (!n->isMap()) return nullptr;
    for (size_t i = 0; i + 1 < n->content().size(); i += 2) {
        const Node* k = n->content()[i];
        // The first of duplicate keys wins. Unlike in hasOwnKey, a merge key can match here by its
        // text.
        if (k->isScalar() && k->value() == segment) return n->content()[i + 1];
    }
    return nullptr;
}

}  // namespace

// The width includes the blanks after each property, so it is the offset where the value starts:
// "&a !!str x" gives 9, and text without properties gives 0. Only a space or tab ends a property.
size_t propertiesWidth(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == '&' || text[i] == '!')) {
        while (i < text.size() && !isBlankChar(text[i])) ++i;
        while (i < text.size() && isBlankChar(text[i])) ++i;
    }
    return i;
}

errs::Error aliasRefused(const Node* alias, std::string_view label, int line) {
    const Node* target = alias->target();
    // Without a target there is no anchor line to send the user to, so the message names only the
    // alias.
    if (!target)
        return errs::Errorf("%w: %s: alias (*) értékű", ErrUnsupported, location(label, line));
    return errs::Errorf("%w: %s: alias (*) értékű; az eredetit a horgonyánál (%d. sor) módosítsd", ErrUnsupported,
                        location(label, line), target->line);
}

// The tag stays in the file, so the new value must already have the type it states; nothing is
// converted. The integer 3 is refused under !!float, while !!int takes both signed and unsigned
// values. An application's own tag takes only strings, and a tag id without a case here is refused
// for any value.
errs::Error checkTagFits(const Node* n, const Generic& v, std::string_view where) {
    const TagId tag = n->tagId();
    bool fits = false;
    switch (tag) {
        case TagId::Own:
            // Other tags of the core schema (!!binary, !!set, ...) change what the text means.
            if (n->tag().substr(0, 2) == "!!")
                return errs::Errorf("%w: %s: explicit taggel (!) rendelkezik", ErrUnsupported, where);
            fits = std::holds_alternative<std::string>(v);
            break;
        case TagId::Str: fits = std::holds_alternative<std::string>(v); break;
        case TagId::Int: fits = std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v); break;
        case TagId::Float: fits = std::holds_alternative<double>(v); break;
        case TagId::Bool: fits = std::holds_alternative<bool>(v); break;
        default:
            return errs::Errorf("%w: %s: explicit taggel (!) rendelkezik", ErrUnsupported, where);
    }
    if (fits) return {};
    if (tag == TagId::Own)
        return errs::Errorf("%w: %s: saját taggel (!…) rendelkezik, csak szöveg írható bele (a tag megmarad)",
                            ErrUnsupported, where);
    return errs::Errorf("%w: %s: %s taggel rendelkezik, az új érték nem ilyen típusú (a tag megmarad)",
                        ErrUnsupported, where, n->tag());
}

// Returns the mapping that holds the key itself, however many merges away, so its line is the
// place to edit. Null means that m has the key itself, which overrides merges, or that no source
// gives it.
const Node* mergedFrom(const Node* m, std::string_view key) {
    if (!m || !m->isMap() || hasOwnKey(m, key)) return nullptr;
    for (size_t i = 0; i + 1 < m->content().size(); i += 2) {
        if (!isMergeKey(m->content()[i])) continue;
        // The order of the sources decides: with <<: [*a, *b] and the key in both, a is returned.
        // A source's own merges are searched before the next source.
        for (const Node* src : mergeSources(m->content()[i + 1])) {
            const Node* s = resolved(src);
            if (!s || !s->isMap()) continue;
            if (hasOwnKey(s, key)) return s;
            if (const Node* deeper = mergedFrom(s, key)) return deeper;
        }
    }
    return nullptr;
}

errs::Error refuseMerged(const Node* mapping, std::string_view key, std::string_view where, std::string_view verb) {
    const Node* from = mergedFrom(mapping, key);
    // No error here does not prove that the key exists; it may be the mapping's own or absent.
    if (!from) return {};
    return errs::Errorf("%w: %s: a kulcs összefésülő kulcsból (<<) jön; az eredetit a horgonyánál (%d. sor) %s",
                        ErrUnsupported, where, from->line, verb);
}

// Works in two passes: the first notes the anchored nodes along path, the second walks the whole
// tree for aliases to them and joins each alias's place with the rest of path. With base: &b {x:
// 1} and copy: *b, the path base, x gives copy, x.
std::vector<Path> aliasPaths(const Node* root, const Path& path) {
    std::vector<Path> out;
    if (!root) return out;
    // The anchored nodes on the way, by how many segments lead to them.
    std::unordered_map<const Node*, size_t> anchoredAt;
    const Node* cur = root;
    for (size_t i = 0;; ++i) {
        if (!cur->anchor().empty()) anchoredAt.emplace(cur, i);
        if (i == path.size()) break;
        cur = childAt(cur, path[i]);
        // A dead end stops the walk but keeps the anchors found so far, so a path whose last key
        // does not exist yet still gives results.
        if (!cur || cur->kind == NodeKind::Alias) break;
    }
    if (anchoredAt.empty()) return out;

    auto reached = [&](const Node* alias, const Path& at, const Node* mergedInto) {
        // The depth stored for the anchored node tells how many segments of path the alias's own
        // place replaces.
        auto hit = anchoredAt.find(resolved(alias));
        if (hit == anchoredAt.end()) return;
        Path p = at;
        p.insert(p.end(), path.begin() + static_cast<long>(hit->second), path.end());
        // A mapping's own key overrides what a merge key gives.
        if (mergedInto && hit->second < path.size() && hasOwnKey(mergedInto, path[hit->second])) return;
        out.push_back(std::move(p));
    };
    struct Item {
        const Node* n;
        Path at;
    };
    // Children are pushed last to first, so they are popped in document order.
    std::vector<Item> todo{{root, {}}};
    while (!todo.empty()) {
        Item it = std::move(todo.back());
        todo.pop_back();
        const Node* n = it.n;
        // The alias is reported but its target is not entered; the target is visited where it is
        // written.
        if (n->kind == NodeKind::Alias) {
            reached(n, it.at, nullptr);
        } else if (n->isSeq()) {
            for (size_t i = n->content().size(); i-- > 0;) {
                Path p = it.at;
                p.push_back(std::to_string(i));
                todo.push_back({n->content()[i], std::move(p)});
            }
        } else if (n->isMap()) {
            // Clearing the lowest bit drops an unpaired last node: a size of 5 starts at 4 and
            // visits the pairs 2, 3 and 0, 1.
            for (size_t i = n->content().size() & ~size_t{1}; i >= 2; i -= 2) {
                const Node* k = n->content()[i - 2];
                const Node* v = n->content()[i - 1];
                if (isMergeKey(k)) {
                    // Merged keys appear in this mapping itself, so the place gets no further
                    // segment, and n is passed along to rule out keys it overrides.
                    for (const Node* src : mergeSources(v))
                        if (src->kind == NodeKind::Alias) reached(src, it.at, n);
                    continue;
                }
                // A key that is not a scalar cannot be written as a path segment, so its value is
                // left out.
                if (!k->isScalar()) continue;
                Path p = it.at;
                p.emplace_back(k->value());
                todo.push_back({v, std::move(p)});
            }
        }
    }
    return out;
}

}  // namespace yamlsplice
