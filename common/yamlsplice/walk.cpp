// The reading walk: every leaf a listing shows, and the lookup of one path.
// Unlike the edits, reading follows aliases, and so merge keys, whose values
// are aliases; a key that occurs twice hides its entries from the listing
// and refuses a lookup that needs it.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "editkit/keypath.h"
#include "yamlsplice/anchors.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/leaves.h"

namespace yamlsplice {

namespace {

constexpr int aliasBudget = 100000;
constexpr int maxAliasHops = 100;

const Node* followAliases(const Node* n) {
    for (int i = 0; i < maxAliasHops && n && n->kind == NodeKind::Alias && n->target(); ++i) n = n->target();
    return n;
}

// How often each scalar key text occurs in a mapping.
std::unordered_map<std::string_view, int> keyCounts(const Node* map) {
    std::unordered_map<std::string_view, int> counts;
    for (size_t i = 0; i + 1 < map->content().size(); i += 2) {
        const Node* k = map->content()[i];
        if (k->isScalar()) ++counts[k->value()];
    }
    return counts;
}

// The last line of a scalar's text when it follows its key (a value reached
// through an alias stands elsewhere: only the alias's line is its own).
int endLineOf(const Node* scalar, int keyLine) {
    if (scalar->line < keyLine) return 0;
    const int last = scalar->lastLine();
    return last > keyLine ? last : 0;
}

// The depth of the document is bounded by the parser; alias expansions add at
// most the budget to it, so the walk keeps its own stack instead of recursing.
//
// Besides the leaves, the walk notes where each anchored node first stands
// (its path and the leaves it gives) and which leaves each alias expansion
// gives, so that the leaves reached through an alias of a secret node can be
// marked too.
class walker {
public:
    errs::Error collect(const Node* root, const SecretTest& secret) {
        enum class Step { visit, endOrigin, endExpansion };
        struct Frame {
            const Node* node;
            Path path;
            int line;
            int aliasDepth;  // how many alias expansions this visit is inside
            Step step = Step::visit;
            size_t expansion = 0;  // endExpansion: which one
        };
        std::vector<Frame> stack;
        // A root scalar is a leaf of its own line.
        stack.push_back({root, {}, root && root->isScalar() ? root->line : 0, 0});
        while (!stack.empty()) {
            Frame f = std::move(stack.back());
            stack.pop_back();
            if (f.step == Step::endOrigin) {
                origins_[f.node].end = leaves_.size();
                continue;
            }
            if (f.step == Step::endExpansion) {
                expansions_[f.expansion].end = leaves_.size();
                active_.erase(expansions_[f.expansion].target);
                continue;
            }
            const Node* n = f.node;
            if (!n) continue;
            if (f.aliasDepth > 0 && --budget_ < 0) return ErrAliasBomb;
            if (f.aliasDepth == 0 && n->extended() && !n->anchor().empty() && !origins_.count(n)) {
                origins_[n] = origin{f.path, leaves_.size(), leaves_.size()};
                // Runs after everything the node gives.
                stack.push_back({n, {}, 0, 0, Step::endOrigin});
            }
            switch (n->kind) {
                case NodeKind::Sequence:
                    for (size_t i = n->content().size(); i-- > 0;) {
                        Path p = f.path;
                        p.push_back(std::to_string(i));
                        stack.push_back({n->content()[i], std::move(p), n->content()[i]->line, f.aliasDepth});
                    }
                    break;
                case NodeKind::Mapping: {
                    auto counts = keyCounts(n);
                    for (size_t i = n->content().size() & ~size_t{1}; i >= 2; i -= 2) {
                        const Node* k = n->content()[i - 2];
                        if (!k->isScalar() || counts[k->value()] != 1) continue;
                        Path p = f.path;
                        p.emplace_back(k->value());
                        stack.push_back({n->content()[i - 1], std::move(p), k->line, f.aliasDepth});
                    }
                    break;
                }
                case NodeKind::Scalar:
                    leaves_.push_back(
                        Leaf{f.path, std::string(n->value()), f.line, std::string(n->tag()), endLineOf(n, f.line)});
                    break;
                case NodeKind::Alias: {
                    const Node* t = n->target();
                    if (!t || active_.count(t)) break;
                    active_.insert(t);
                    expansions_.push_back({t, leaves_.size(), leaves_.size()});
                    // The end frame runs after the whole expansion below it.
                    stack.push_back({nullptr, {}, 0, 0, Step::endExpansion, expansions_.size() - 1});
                    stack.push_back({t, f.path, f.line, f.aliasDepth + 1});
                    break;
                }
                default:
                    break;
            }
        }
        if (secret) markAliasesOfSecrets(secret);
        return {};
    }

    std::vector<Leaf> take() { return std::move(leaves_); }

private:
    struct origin {
        Path path;
        size_t begin = 0, end = 0;  // the leaves the node gives where it stands
    };
    struct expansion {
        const Node* target;
        size_t begin = 0, end = 0;  // the leaves the alias gives
    };

    // An anchored node is secret when its path is, or any leaf it gives is; a
    // node whose place the walk never saw (under a repeated key) counts as
    // secret. An anchor stands before its aliases, so the expansions, taken
    // in the order they began, only ever ask about leaves already final.
    void markAliasesOfSecrets(const SecretTest& secretPath) {
        if (expansions_.empty()) return;
        std::unordered_map<const Node*, bool> secretTarget;
        std::vector<size_t> secretBefore{0};  // secret leaves among the first i
        size_t markedUntil = 0;
        for (const expansion& x : expansions_) {
            if (x.begin < markedUntil) continue;  // inside an expansion already marked
            auto known = secretTarget.find(x.target);
            bool secret;
            if (known != secretTarget.end()) {
                secret = known->second;
            } else {
                auto o = origins_.find(x.target);
                secret = o == origins_.end() || o->second.end > x.begin || secretPath(o->second.path);
                if (!secret) {
                    while (secretBefore.size() <= o->second.end) {
                        const Leaf& l = leaves_[secretBefore.size() - 1];
                        secretBefore.push_back(secretBefore.back() + (l.AliasOfSecret || secretPath(l.Path) ? 1 : 0));
                    }
                    secret = secretBefore[o->second.end] > secretBefore[o->second.begin];
                }
                secretTarget.emplace(x.target, secret);
            }
            if (!secret) continue;
            for (size_t i = x.begin; i < x.end; ++i) leaves_[i].AliasOfSecret = true;
            markedUntil = x.end;
        }
    }

    std::vector<Leaf> leaves_;
    int budget_ = aliasBudget;
    std::unordered_set<const Node*> active_;
    std::unordered_map<const Node*, origin> origins_;
    std::vector<expansion> expansions_;
};

constexpr int scansBeforeIndex = 8;

KeyIndex::Hit scanMembers(const Node* map, std::string_view text) {
    KeyIndex::Hit h;
    for (size_t k = 0; k + 1 < map->content().size(); k += 2) {
        const Node* kn = map->content()[k];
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

// One step down from a list or a mapping with its aliases followed: the
// element or the entry, null for any dead end.
const Node* elemAt(const Node* seq, std::string_view segment) {
    int64_t i = 0;
    if (!canonicalIndex(segment, &i) || static_cast<uint64_t>(i) >= seq->content().size()) return nullptr;
    return seq->content()[static_cast<size_t>(i)];
}

}  // namespace

errs::Result<std::vector<Leaf>> walkLeaves(const Node* root, const SecretTest& secret) {
    walker w;
    if (auto err = w.collect(root, secret)) return err;
    return w.take();
}

KeyIndex::Hit KeyIndex::find(const Node* map, std::string_view text) {
    Members& m = maps_[map];
    if (!m.built) {
        if (++m.scans <= scansBeforeIndex) return scanMembers(map, text);
        m.built = true;
        for (size_t k = 0; k + 1 < map->content().size(); k += 2) {
            const Node* kn = map->content()[k];
            if (!kn->isScalar()) continue;
            Hit& h = m.byKey[kn->value()];
            if (!h.key) {
                h.key = kn;
                h.value = map->content()[k + 1];
            } else if (!h.second) {
                h.second = kn;
            }
        }
    }
    auto found = m.byKey.find(text);
    return found == m.byKey.end() ? Hit{} : found->second;
}

errs::Result<Found> lookupPath(const Node* root, const Path& path, KeyIndex* index) {
    Found none;
    if (!root) return none;
    const Node* cur = root;
    int line = root->isScalar() ? root->line : 0;
    bool viaAlias = false;
    auto follow = [&](const Node* n) {
        viaAlias = viaAlias || (n && n->kind == NodeKind::Alias);
        return followAliases(n);
    };
    for (size_t depth = 0; depth < path.size(); ++depth) {
        const std::string& seg = path[depth];
        cur = follow(cur);
        if (!cur) return none;
        if (cur->isSeq()) {
            cur = elemAt(cur, seg);
            if (!cur) return none;
            line = cur->line;
        } else if (cur->isMap()) {
            KeyIndex::Hit h = index ? index->find(cur, seg) : scanMembers(cur, seg);
            if (!h.key) {
                // A key that a merge key (<<) gives.
                const Node* from = mergedFrom(cur, seg);
                if (!from) return none;
                h = scanMembers(from, seg);
                viaAlias = true;
            }
            // Named as a user types the key, so that it can be given back.
            if (h.second)
                return errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", ErrDuplicate,
                                    editkit::KeyText(path, depth + 1), h.key->line, h.second->line);
            cur = h.value;
            line = h.key->line;
        } else {
            return none;
        }
    }
    cur = follow(cur);
    if (!cur) return none;
    Found f;
    switch (cur->kind) {
        case NodeKind::Sequence: f.Kind = KindSeq; break;
        case NodeKind::Mapping: f.Kind = KindMap; break;
        case NodeKind::Scalar:
            f.Kind = KindScalar;
            f.Value = std::string(cur->value());
            f.Tag = std::string(cur->tag());
            break;
        default:
            return none;
    }
    f.Line = line;
    f.ViaAlias = viaAlias;
    f.Documents = cur->stream;
    return f;
}

const Node* nodeAt(const Node* root, const Path& path) {
    const Node* cur = root;
    for (const auto& seg : path) {
        cur = followAliases(cur);
        if (!cur) return nullptr;
        if (cur->isSeq()) {
            cur = elemAt(cur, seg);
        } else if (cur->isMap()) {
            KeyIndex::Hit h = scanMembers(cur, seg);
            cur = h.second ? nullptr : h.value;
        } else {
            return nullptr;
        }
        if (!cur) return nullptr;
    }
    return followAliases(cur);
}

}  // namespace yamlsplice
