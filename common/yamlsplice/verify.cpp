/*
 * Proves an edit by comparing the new text, parsed again, with a tree of what it should contain.
 * toTree wraps the parsed root, one of the expect functions changes that tree as the edit should,
 * and proven hands it with the new text to verify. Nodes are wrapped only where the edit passes;
 * the rest stay pointers into the first parse, so that parse must outlive the tree.
 */
#include "yamlsplice/verify.h"

#include <algorithm>
#include <utility>

#include "yamlsplice/render.h"

namespace yamlsplice {

// Callers keep the returned pointers while more nodes are added, so the store must not move its
// elements.
TNode* TTree::add(NodeKind kind, std::string_view tag) {
    TNode& n = nodes.emplace_back();
    n.kind = kind;
    n.tag = tag;
    n.expanded = true;
    return &n;
}

TNode* TTree::wrap(const Node* n) {
    TNode* c = add(n->kind, n->tag());
    c->value = n->value();
    c->anchor = n->anchor();
    c->flow = n->flow;
    c->node = n;
    c->expanded = false;
    return c;
}

// Fills the slots with bare pointers to the parsed children; at() wraps one only when it is
// needed. This must run before content is read or changed, since an unexpanded node has no slots
// yet.
void TTree::expand(TNode* n) {
    if (n->expanded) return;
    n->expanded = true;
    if (n->kind == NodeKind::Alias) return;  // compared by name only
    n->content.reserve(n->node->content().size());
    for (const Node* k : n->node->content()) n->content.push_back(k);
}

TNode* TTree::at(TSlot& s) {
    if (!s.t) s.t = wrap(s.n);
    return s.t;
}

// The text comes from no parsed node, so it is kept in the tree's own texts.
TNode* TTree::scalar(std::string_view tag, std::string value) {
    TNode* n = add(NodeKind::Scalar, tag);
    n->value = texts.emplace_back(std::move(value));
    return n;
}

// A target is compared by the value it decodes to, not by its spelling, and an empty tag leaves
// the tag unchecked.
TNode* TTree::targetFor(Generic want) {
    TNode* n = add(NodeKind::Scalar, "");
    n->target = true;
    n->want = std::move(want);
    return n;
}

TTree toTree(const Node* root) {
    TTree t;
    t.root = root ? t.wrap(root) : t.emptyMap();
    return t;
}

namespace {

bool sameHead(NodeKind kind, std::string_view tag, std::string_view value, std::string_view anchor, bool flow,
              const Node* a) {
    return kind == a->kind && tag == a->tag() && value == a->value() && anchor == a->anchor() && flow == a->flow;
}

}  // namespace

// Walks both trees with an explicit stack, so deep nesting does not use up the call stack.
// Children are compared by position: a reordered key counts as a difference, and so does a block
// collection turned into a flow one.
bool equalTree(const TNode* expected, const Node* actual) {
    if (!actual) {
        // No root reads as an empty block mapping.
        size_t kids = expected->expanded ? expected->content.size() : expected->node->content().size();
        return !expected->target && expected->kind == NodeKind::Mapping && expected->tag == "!!map" &&
               expected->anchor.empty() && !expected->flow && kids == 0;
    }
    // Pairs still to compare: an expected node (or, below an unexpanded one,
    // a parsed node of the text as read) and a node of the new text.
    struct Item {
        const TNode* e;
        const Node* before;
        const Node* a;
    };
    std::vector<Item> todo{{expected, nullptr, actual}};
    while (!todo.empty()) {
        Item it = todo.back();
        todo.pop_back();
        const Node* a = it.a;
        if (it.before) {
            const Node* b = it.before;
            if (!sameHead(b->kind, b->tag(), b->value(), b->anchor(), b->flow, a) ||
                b->content().size() != a->content().size())
                return false;
            for (size_t i = 0; i < b->content().size(); ++i)
                todo.push_back({nullptr, b->content()[i], a->content()[i]});
            continue;
        }
        const TNode* e = it.e;
        if (e->target) {
            if (!a->isScalar() || a->anchor() != e->anchor || !sameValue(a, e->want)) return false;
            if (!e->tag.empty() && a->tag() != e->tag) return false;
            continue;
        }
        if (!sameHead(e->kind, e->tag, e->value, e->anchor, e->flow, a)) return false;
        if (e->kind == NodeKind::Alias) continue;
        // Nothing below an unexpanded node was edited, so from here on the two parsed trees are
        // compared directly.
        if (!e->expanded) {
            todo.push_back({nullptr, e->node, a});
            continue;
        }
        if (e->content.size() != a->content().size()) return false;
        for (size_t i = 0; i < e->content.size(); ++i) {
            const TSlot& c = e->content[i];
            todo.push_back({c.t, c.t ? nullptr : c.n, a->content()[i]});
        }
    }
    return true;
}

// Gives -1 for a segment that is no canonical index or lies past the end: with two elements, 1
// gives 1 and 2 gives -1. The list must already be expanded, or it counts as empty.
long elemAt(const TNode* list, std::string_view segment) {
    int64_t i = 0;
    if (!canonicalIndex(segment, &i) || static_cast<uint64_t>(i) >= list->content.size()) return -1;
    return static_cast<long>(i);
}

namespace {

// Whether a key slot holds a scalar with this text.
bool isKey(const TSlot& k, std::string_view key) {
    if (!k.t) return k.n->isScalar() && k.n->value() == key;
    return k.t->kind == NodeKind::Scalar && !k.t->target && k.t->value == key;
}

// The value slot of the first entry whose key is a scalar with this text.
TSlot* entryValue(TNode* m, std::string_view key) {
    for (size_t i = 0; i + 1 < m->content.size(); i += 2)
        if (isKey(m->content[i], key)) return &m->content[i + 1];
    return nullptr;
}

// One step down by a segment; null when there is no such child.
TSlot* child(TTree& t, TNode* n, std::string_view segment) {
    t.expand(n);
    if (n->kind == NodeKind::Sequence) {
        long i = elemAt(n, segment);
        return i < 0 ? nullptr : &n->content[static_cast<size_t>(i)];
    }
    if (n->kind == NodeKind::Mapping) return entryValue(n, segment);
    return nullptr;
}

}  // namespace

namespace {

// A target for the value that takes the place of a node: a scalar set in
// place keeps its anchor and explicit tag.
TNode* replacing(TTree& t, TNode* old, const Generic& want) {
    TNode* n = t.targetFor(want);
    n->anchor = old->anchor;
    // Only a tag written out in the source is demanded back; a resolved one may change, as when 80
    // becomes a text.
    if (old->node && old->node->tagged) n->tag = old->tag;
    return n;
}

}  // namespace

void expectSet(TTree& t, const Path& path, const Generic& want) {
    if (path.empty()) {
        // A root scalar.
        t.root = replacing(t, t.root, want);
        return;
    }
    TNode* cur = t.root;
    for (size_t i = 0; i < path.size(); ++i) {
        bool last = i + 1 == path.size();
        if (cur->kind == NodeKind::Sequence) {
            TSlot* slot = child(t, cur, path[i]);
            if (!slot) return;
            if (last) {
                *slot = replacing(t, t.at(*slot), want);
                return;
            }
            cur = t.at(*slot);
        } else if (cur->kind == NodeKind::Mapping) {
            t.expand(cur);
            TSlot* slot = entryValue(cur, path[i]);
            // Inside a flow mapping, new mappings are flow mappings too.
            auto newMap = [&] {
                TNode* m = t.emptyMap();
                m->flow = cur->flow;
                return m;
            };
            if (!slot) {
                // New keys go last because equalTree compares by position. For server.tls.port
                // with only server present, tls gets an empty mapping, the loop goes on inside it,
                // and port gets the target.
                cur->content.push_back(t.scalar("!!str", path[i]));
                cur->content.push_back(last ? t.targetFor(want) : newMap());
                cur = cur->content.back().t;
                continue;
            }
            if (last) {
                *slot = replacing(t, t.at(*slot), want);
                return;
            }
            const NodeKind k = t.at(*slot)->kind;
            // A scalar or alias in the middle of the path, such as an empty value, gives way to a
            // mapping that takes the remaining segments.
            if (k != NodeKind::Mapping && k != NodeKind::Sequence) *slot = newMap();
            cur = t.at(*slot);
        } else {
            return;
        }
    }
}

void expectUnset(TTree& t, const Path& path, size_t depth) {
    if (depth >= path.size()) return;
    TSlot* slot = nullptr;  // none: the root
    TNode* m = t.root;
    for (size_t i = 0; i < depth; ++i) {
        TSlot* next = child(t, m, path[i]);
        if (!next) return;
        slot = next;
        m = t.at(*next);
    }
    if (m->kind == NodeKind::Sequence && m->flow) {
        // An element of a flow list goes with its separator.
        t.expand(m);
        long i = elemAt(m, path[depth]);
        if (i >= 0) m->content.erase(m->content.begin() + i);
        return;
    }
    if (m->kind != NodeKind::Mapping) return;
    t.expand(m);
    for (size_t i = 0; i + 1 < m->content.size(); i += 2) {
        if (!isKey(m->content[i], path[depth])) continue;
        // Removes key and value together. At the root slot is null, so an emptied mapping stays,
        // which equalTree accepts for a text without a root.
        m->content.erase(m->content.begin() + static_cast<long>(i), m->content.begin() + static_cast<long>(i) + 2);
        // A section whose last key went reads back as an empty value; a flow
        // mapping stays, as {}.
        if (m->content.empty() && slot && !m->flow) *slot = t.scalar("!!null", "");
        return;
    }
}

void expectInsert(TTree& t, const Path& path, int64_t index, TNode* elem) {
    TNode* cur = t.root;
    for (const auto& seg : path) {
        TSlot* next = child(t, cur, seg);
        if (!next) return;
        cur = t.at(*next);
    }
    if (cur->kind != NodeKind::Sequence) return;
    t.expand(cur);
    // An index equal to the size is allowed and appends.
    if (index < 0 || static_cast<uint64_t>(index) > cur->content.size()) return;
    cur->content.insert(cur->content.begin() + index, elem);
}

errs::Error verify(const Doc& d, std::string_view newText, const TTree& expected, std::string_view label,
                   std::vector<Probe>* probes) {
    // The prefix held in d.bom is cut off before matching; min covers a text shorter than it.
    std::string_view body = newText.substr(std::min(d.bom.size(), newText.size()));
    switch (matchText(body, expected.root, probes)) {
        case Match::same: return {};
        case Match::invalid:
            return errs::Errorf("belső ellenőrzés (%s): a módosított tartalom nem érvényes YAML; a fájl nem változik",
                                label);
        case Match::differs: break;
    }
    return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
}

// Moves the text into the outcome first and checks it there. If the check fails only the error is
// returned, so the caller never receives unproven text.
errs::Result<Outcome> proven(const Doc& d, std::string newText, const TTree& expected, std::string_view label,
                             bool removed, std::vector<Probe> probes) {
    Outcome o;
    o.content = std::make_unique<std::string>(std::move(newText));
    if (errs::Error err = verify(d, *o.content, expected, label, &probes)) return err;
    o.probes = std::move(probes);
    o.removed = removed;
    return o;
}

}  // namespace yamlsplice
