#include "edit/yaml_walk.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "edit/errors.h"
#include "yamlsplice/errors.h"

namespace edit {

using YNode = yamlsplice::Node;
using yamlsplice::NodeKind;

namespace {

constexpr int aliasBudget = 100000;
constexpr int maxAliasHops = 100;

const YNode* followAliases(const YNode* n) {
    for (int i = 0; i < maxAliasHops && n && n->kind == NodeKind::Alias && n->target(); ++i) n = n->target();
    return n;
}

std::string tagOf(const YNode* n) { return std::string(n->tag()); }

// How often each scalar key text occurs in a mapping.
std::unordered_map<std::string_view, int> keyCounts(const YNode* map) {
    std::unordered_map<std::string_view, int> counts;
    for (size_t i = 0; i + 1 < map->content().size(); i += 2) {
        const YNode* k = map->content()[i];
        if (k->isScalar()) ++counts[k->value()];
    }
    return counts;
}

// The depth of the document is bounded by the parser; alias expansions add at
// most the budget to it, so the walk keeps its own stack instead of recursing.
class walker {
public:
    errs::Error collect(const YNode* root) {
        struct Frame {
            const YNode* node;
            KeyPath path;
            int line;
            int aliasDepth;  // how many alias expansions this visit is inside
            const YNode* expanding = nullptr;  // the alias target to release after this frame's subtree
            bool release = false;
        };
        std::vector<Frame> stack;
        stack.push_back({root, {}, 0, 0});
        while (!stack.empty()) {
            Frame f = std::move(stack.back());
            stack.pop_back();
            if (f.release) {
                active_.erase(f.expanding);
                continue;
            }
            const YNode* n = f.node;
            if (!n) continue;
            if (f.aliasDepth > 0 && --budget_ < 0) return ErrAliasBomb;
            switch (n->kind) {
                case NodeKind::Sequence:
                    for (size_t i = n->content().size(); i-- > 0;) {
                        KeyPath p = f.path;
                        p.push_back(std::to_string(i));
                        stack.push_back({n->content()[i], std::move(p), n->content()[i]->line, f.aliasDepth});
                    }
                    break;
                case NodeKind::Mapping: {
                    auto counts = keyCounts(n);
                    for (size_t i = n->content().size() & ~size_t{1}; i >= 2; i -= 2) {
                        const YNode* k = n->content()[i - 2];
                        if (!k->isScalar() || counts[k->value()] != 1) continue;
                        KeyPath p = f.path;
                        p.emplace_back(k->value());
                        stack.push_back({n->content()[i - 1], std::move(p), k->line, f.aliasDepth});
                    }
                    break;
                }
                case NodeKind::Scalar:
                    entries_.push_back(Entry{f.path, std::string(n->value()), f.line, tagOf(n)});
                    break;
                case NodeKind::Alias: {
                    const YNode* t = n->target();
                    if (!t || active_.count(t)) break;
                    active_.insert(t);
                    // The release frame runs after the whole expansion below it.
                    stack.push_back({nullptr, {}, 0, 0, t, true});
                    stack.push_back({t, f.path, f.line, f.aliasDepth + 1});
                    break;
                }
                default:
                    break;
            }
        }
        return {};
    }

    std::vector<Entry> take() { return std::move(entries_); }

private:
    std::vector<Entry> entries_;
    int budget_ = aliasBudget;
    std::unordered_set<const YNode*> active_;
};

}  // namespace

errs::Result<std::vector<Entry>> yamlEntries(const YNode* root) {
    walker w;
    if (auto err = w.collect(root)) return err;
    return w.take();
}


namespace {

constexpr int scansBeforeIndex = 8;

yamlKeyIndex::hit scanMembers(const YNode* map, std::string_view text) {
    yamlKeyIndex::hit h;
    for (size_t k = 0; k + 1 < map->content().size(); k += 2) {
        const YNode* kn = map->content()[k];
        if (!kn->isScalar() || kn->value() != text) continue;
        if (h.key) {
            h.second = kn;
            break;
        }
        h.key = kn;
        h.value = map->content()[k + 1];
    }
    return h;
}

}  // namespace

yamlKeyIndex::hit yamlKeyIndex::find(const YNode* map, std::string_view text) {
    members& m = maps_[map];
    if (!m.built) {
        if (++m.scans <= scansBeforeIndex) return scanMembers(map, text);
        m.built = true;
        for (size_t k = 0; k + 1 < map->content().size(); k += 2) {
            const YNode* kn = map->content()[k];
            if (!kn->isScalar()) continue;
            hit& h = m.byKey[kn->value()];
            if (!h.key) {
                h.key = kn;
                h.value = map->content()[k + 1];
            } else if (!h.second) {
                h.second = kn;
            }
        }
    }
    auto found = m.byKey.find(text);
    return found == m.byKey.end() ? hit{} : found->second;
}

errs::Result<edit::Node> yamlLookup(const YNode* root, const KeyPath& path, yamlKeyIndex* keyIndex) {
    edit::Node none;
    if (!root) return none;
    const YNode* cur = root;
    int line = 0;
    for (size_t depth = 0; depth < path.size(); ++depth) {
        const std::string& seg = path[depth];
        cur = followAliases(cur);
        if (!cur) return none;
        if (cur->isSeq()) {
            int64_t i;
            if (!index(seg, &i) || static_cast<uint64_t>(i) >= cur->content().size()) return none;
            cur = cur->content()[static_cast<size_t>(i)];
            line = cur->line;
        } else if (cur->isMap()) {
            yamlKeyIndex::hit h = keyIndex ? keyIndex->find(cur, seg) : scanMembers(cur, seg);
            if (!h.key) return none;
            if (h.second) {
                KeyPath upTo(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth + 1));
                return mapErr(errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", yamlsplice::ErrDuplicate,
                                           JoinKey(upTo), h.key->line, h.second->line),
                              {{yamlsplice::ErrDuplicate, ErrDuplicate}});
            }
            cur = h.value;
            line = h.key->line;
        } else {
            return none;
        }
    }
    cur = followAliases(cur);
    if (!cur) return none;
    edit::Node n;
    n.Line = line;
    switch (cur->kind) {
        case NodeKind::Sequence: n.kind = KindSeq; break;
        case NodeKind::Mapping: n.kind = KindMap; break;
        case NodeKind::Scalar:
            n.kind = KindScalar;
            n.Value = std::string(cur->value());
            n.Tag = tagOf(cur);
            break;
        default:
            return none;
    }
    return n;
}

const YNode* walkNode(const YNode* root, const KeyPath& path) {
    const YNode* cur = root;
    for (const auto& seg : path) {
        cur = followAliases(cur);
        if (!cur) return nullptr;
        if (cur->isSeq()) {
            int64_t i;
            if (!index(seg, &i) || static_cast<uint64_t>(i) >= cur->content().size()) return nullptr;
            cur = cur->content()[static_cast<size_t>(i)];
        } else if (cur->isMap()) {
            const YNode* found = nullptr;
            for (size_t k = 0; k + 1 < cur->content().size(); k += 2) {
                const YNode* kn = cur->content()[k];
                if (!kn->isScalar() || kn->value() != seg) continue;
                if (found) return nullptr;
                found = cur->content()[k + 1];
            }
            if (!found) return nullptr;
            cur = found;
        } else {
            return nullptr;
        }
    }
    return followAliases(cur);
}

}  // namespace edit
