#include "yamlsplice/verify.h"

#include <algorithm>
#include <utility>

#include "yamlsplice/render.h"

namespace yamlsplice {

TNode* TTree::add(NodeKind kind, std::string_view tag) {
    TNode& n = nodes.emplace_back();
    n.kind = kind;
    n.tag = tag;
    return &n;
}

TNode* TTree::scalar(std::string_view tag, std::string value) {
    TNode* n = add(NodeKind::Scalar, tag);
    n->value = texts.emplace_back(std::move(value));
    return n;
}

TNode* TTree::targetFor(Generic want) {
    TNode* n = add(NodeKind::Scalar, "");
    n->target = true;
    n->want = std::move(want);
    return n;
}

TTree toTree(const Node* root) {
    TTree t;
    if (!root) {
        t.root = t.emptyMap();
        return t;
    }
    auto copy = [&t](const Node* n) {
        TNode* c = t.add(n->kind, n->tag);
        c->value = n->value;
        c->anchor = n->anchor;
        c->flow = n->flow;
        c->node = n;
        return c;
    };
    t.root = copy(root);
    std::vector<TNode*> todo{t.root};
    while (!todo.empty()) {
        TNode* c = todo.back();
        todo.pop_back();
        if (c->kind == NodeKind::Alias) continue;  // compared by name only
        c->content.reserve(c->node->content.size());
        for (const Node* k : c->node->content) {
            c->content.push_back(copy(k));
            todo.push_back(c->content.back());
        }
    }
    return t;
}

bool equalTree(const TNode* expected, const TNode* actual) {
    std::vector<std::pair<const TNode*, const TNode*>> todo{{expected, actual}};
    while (!todo.empty()) {
        auto [e, a] = todo.back();
        todo.pop_back();
        if (e->target) {
            if (a->kind != NodeKind::Scalar || !a->anchor.empty() || !sameValue(a->node, e->want)) return false;
            continue;
        }
        if (e->kind != a->kind || e->tag != a->tag || e->value != a->value || e->anchor != a->anchor ||
            e->flow != a->flow || e->content.size() != a->content.size())
            return false;
        for (size_t i = 0; i < e->content.size(); ++i) todo.push_back({e->content[i], a->content[i]});
    }
    return true;
}

long elemAt(const TNode* list, std::string_view segment) {
    int64_t i = 0;
    if (!canonicalIndex(segment, &i) || static_cast<uint64_t>(i) >= list->content.size()) return -1;
    return static_cast<long>(i);
}

namespace {

// The value slot of the first entry whose key is a scalar with this text.
TNode** entryValue(TNode* m, std::string_view key) {
    for (size_t i = 0; i + 1 < m->content.size(); i += 2) {
        const TNode* k = m->content[i];
        if (k->kind == NodeKind::Scalar && !k->target && k->value == key) return &m->content[i + 1];
    }
    return nullptr;
}

// One step down by a segment; null when there is no such child.
TNode** child(TNode* n, std::string_view segment) {
    if (n->kind == NodeKind::Sequence) {
        long i = elemAt(n, segment);
        return i < 0 ? nullptr : &n->content[static_cast<size_t>(i)];
    }
    if (n->kind == NodeKind::Mapping) return entryValue(n, segment);
    return nullptr;
}

}  // namespace

void expectSet(TTree& t, const Path& path, const Generic& want) {
    TNode* cur = t.root;
    for (size_t i = 0; i < path.size(); ++i) {
        bool last = i + 1 == path.size();
        if (cur->kind == NodeKind::Sequence) {
            TNode** slot = child(cur, path[i]);
            if (!slot) return;
            if (last) {
                *slot = t.targetFor(want);
                return;
            }
            cur = *slot;
        } else if (cur->kind == NodeKind::Mapping) {
            TNode** slot = entryValue(cur, path[i]);
            if (!slot) {
                cur->content.push_back(t.scalar("!!str", path[i]));
                cur->content.push_back(last ? t.targetFor(want) : t.emptyMap());
                cur = cur->content.back();
                continue;
            }
            if (last) {
                *slot = t.targetFor(want);
                return;
            }
            if ((*slot)->kind != NodeKind::Mapping && (*slot)->kind != NodeKind::Sequence) *slot = t.emptyMap();
            cur = *slot;
        } else {
            return;
        }
    }
}

void expectUnset(TTree& t, const Path& path, size_t depth) {
    if (depth >= path.size()) return;
    TNode** slot = &t.root;
    bool hasParent = false;
    for (size_t i = 0; i < depth; ++i) {
        TNode** next = child(*slot, path[i]);
        if (!next) return;
        slot = next;
        hasParent = true;
    }
    TNode* m = *slot;
    if (m->kind != NodeKind::Mapping) return;
    for (size_t i = 0; i + 1 < m->content.size(); i += 2) {
        const TNode* k = m->content[i];
        if (k->kind != NodeKind::Scalar || k->target || k->value != path[depth]) continue;
        m->content.erase(m->content.begin() + static_cast<long>(i), m->content.begin() + static_cast<long>(i) + 2);
        // A section whose last key went reads back as an empty value.
        if (m->content.empty() && hasParent) *slot = t.scalar("!!null", "");
        return;
    }
}

void expectInsert(TTree& t, const Path& path, int64_t index, TNode* elem) {
    TNode* cur = t.root;
    for (const auto& seg : path) {
        TNode** next = child(cur, seg);
        if (!next) return;
        cur = *next;
    }
    if (cur->kind != NodeKind::Sequence || index < 0 || static_cast<uint64_t>(index) > cur->content.size()) return;
    cur->content.insert(cur->content.begin() + index, elem);
}

errs::Error verify(const Doc& d, std::string_view newText, const TTree& expected, std::string_view label) {
    std::string_view body = newText.substr(std::min(d.bom.size(), newText.size()));
    auto r = parseRoot(body);
    if (!r.ok())
        return errs::Errorf("belső ellenőrzés (%s): a módosított tartalom nem érvényes YAML; a fájl nem változik",
                            label);
    TTree actual = toTree(r.value().root);
    if (!equalTree(expected.root, actual.root))
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    return {};
}

}  // namespace yamlsplice
