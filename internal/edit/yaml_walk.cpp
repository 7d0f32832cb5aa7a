#include "edit/yaml_walk.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "edit/errors.h"
#include "edit/secret.h"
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

// The last line of a scalar's text when it follows its key (a value reached
// through an alias stands elsewhere: only the alias's line is its own).
int endLineOf(const YNode* scalar, int keyLine) {
    if (scalar->line < keyLine) return 0;
    const int last = scalar->lastLine();
    return last > keyLine ? last : 0;
}

// The depth of the document is bounded by the parser; alias expansions add at
// most the budget to it, so the walk keeps its own stack instead of recursing.
//
// Besides the entries, the walk notes where each anchored node first stands
// (its path and the entries it gives) and which entries each alias expansion
// gives, so that the leaves reached through an alias of a secret node can be
// marked secret too.
class walker {
public:
    errs::Error collect(const YNode* root) {
        enum class Step { visit, endOrigin, endExpansion };
        struct Frame {
            const YNode* node;
            KeyPath path;
            int line;
            int aliasDepth;  // how many alias expansions this visit is inside
            Step step = Step::visit;
            size_t expansion = 0;  // endExpansion: which one
        };
        std::vector<Frame> stack;
        stack.push_back({root, {}, 0, 0});
        while (!stack.empty()) {
            Frame f = std::move(stack.back());
            stack.pop_back();
            if (f.step == Step::endOrigin) {
                origins_[f.node].end = entries_.size();
                continue;
            }
            if (f.step == Step::endExpansion) {
                expansions_[f.expansion].end = entries_.size();
                active_.erase(expansions_[f.expansion].target);
                continue;
            }
            const YNode* n = f.node;
            if (!n) continue;
            if (f.aliasDepth > 0 && --budget_ < 0) return ErrAliasBomb;
            if (f.aliasDepth == 0 && n->extended() && !n->anchor().empty() && !origins_.count(n)) {
                origins_[n] = origin{f.path, entries_.size(), entries_.size()};
                // Runs after everything the node gives.
                stack.push_back({n, {}, 0, 0, Step::endOrigin});
            }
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
                    entries_.push_back(Entry{f.path, std::string(n->value()), f.line, tagOf(n), endLineOf(n, f.line)});
                    break;
                case NodeKind::Alias: {
                    const YNode* t = n->target();
                    if (!t || active_.count(t)) break;
                    active_.insert(t);
                    expansions_.push_back({t, entries_.size(), entries_.size()});
                    // The end frame runs after the whole expansion below it.
                    stack.push_back({nullptr, {}, 0, 0, Step::endExpansion, expansions_.size() - 1});
                    stack.push_back({t, f.path, f.line, f.aliasDepth + 1});
                    break;
                }
                default:
                    break;
            }
        }
        markAliasesOfSecrets();
        return {};
    }

    std::vector<Entry> take() { return std::move(entries_); }

private:
    struct origin {
        KeyPath path;
        size_t begin = 0, end = 0;  // the entries the node gives where it stands
    };
    struct expansion {
        const YNode* target;
        size_t begin = 0, end = 0;  // the entries the alias gives
    };

    // An anchored node is secret when its path is, or any leaf it gives is; a
    // node whose place the walk never saw (under a repeated key) counts as
    // secret. An anchor stands before its aliases, so the expansions, taken
    // in the order they began, only ever ask about entries already final.
    void markAliasesOfSecrets() {
        if (expansions_.empty()) return;
        std::unordered_map<const YNode*, bool> secretTarget;
        std::vector<size_t> secretBefore{0};  // secret entries among the first i
        size_t markedUntil = 0;
        for (const expansion& x : expansions_) {
            if (x.begin < markedUntil) continue;  // inside an expansion already marked
            auto known = secretTarget.find(x.target);
            bool secret;
            if (known != secretTarget.end()) {
                secret = known->second;
            } else {
                auto o = origins_.find(x.target);
                secret = o == origins_.end() || o->second.end > x.begin || IsSecret(o->second.path);
                if (!secret) {
                    while (secretBefore.size() <= o->second.end) {
                        const size_t i = secretBefore.size() - 1;
                        secretBefore.push_back(secretBefore.back() + (IsSecretLeaf(entries_[i]) ? 1 : 0));
                    }
                    secret = secretBefore[o->second.end] > secretBefore[o->second.begin];
                }
                secretTarget.emplace(x.target, secret);
            }
            if (!secret) continue;
            for (size_t i = x.begin; i < x.end; ++i) entries_[i].AliasOfSecret = true;
            markedUntil = x.end;
        }
    }

    std::vector<Entry> entries_;
    int budget_ = aliasBudget;
    std::unordered_set<const YNode*> active_;
    std::unordered_map<const YNode*, origin> origins_;
    std::vector<expansion> expansions_;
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
    bool viaAlias = false;
    auto follow = [&](const YNode* n) {
        viaAlias = viaAlias || (n && n->kind == NodeKind::Alias);
        return followAliases(n);
    };
    for (size_t depth = 0; depth < path.size(); ++depth) {
        const std::string& seg = path[depth];
        cur = follow(cur);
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
                return errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", yamlsplice::ErrDuplicate, JoinKey(upTo),
                                    h.key->line, h.second->line);
            }
            cur = h.value;
            line = h.key->line;
        } else {
            return none;
        }
    }
    cur = follow(cur);
    if (!cur) return none;
    edit::Node n;
    n.Line = line;
    n.ViaAlias = viaAlias;
    switch (cur->kind) {
        case NodeKind::Sequence: n.Kind = KindSeq; break;
        case NodeKind::Mapping: n.Kind = KindMap; break;
        case NodeKind::Scalar:
            n.Kind = KindScalar;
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
