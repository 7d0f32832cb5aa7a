/*
 * Looks up, compares and changes trees of SValue by paths of string segments. step resolves one
 * segment and walk chains it, which serves both subValue forms and expectUnset; expectSet goes
 * down by itself because it must act at the first missing key. expectSet and expectUnset change
 * the tree in place and report nothing, so a path that does not fit simply leaves it as it was.
 */
#include "tomlsplice/semantic.h"

#include <cmath>

#include "editkit/keypath.h"

namespace tomlsplice {

bool index(std::string_view segment, int64_t* value) {
    auto n = editkit::ShortIndex(segment);
    if (!n) return false;
    if (value) *value = static_cast<int64_t>(*n);
    return true;
}

namespace {

// In a map a segment is a key even when it looks like a number; only in a list is it read as an
// index. A missing key, an index past the end or a scalar gives null.
template <class V>
V* step(V* v, const std::string& seg) {
    if (v->type == SValue::Map) {
        auto it = v->map.find(seg);
        return it == v->map.end() ? nullptr : &it->second;
    }
    int64_t i = 0;
    if (v->type == SValue::List && index(seg, &i) && static_cast<size_t>(i) < v->list.size())
        return &v->list[static_cast<size_t>(i)];
    return nullptr;
}

// Follows just the first n segments, so n = 0 gives v itself and path.size() - 1 gives the parent
// of the last segment.
template <class V>
V* walk(V* v, const std::vector<std::string>& path, size_t n) {
    for (size_t k = 0; k < n && v; ++k) v = step(v, path[k]);
    return v;
}

}  // namespace

const SValue* subValue(const SValue& v, const std::vector<std::string>& path) {
    return walk(&v, path, path.size());
}

SValue* subValue(SValue& v, const std::vector<std::string>& path) { return walk(&v, path, path.size()); }

// None equals nothing, not even another None.
bool equalValue(const SValue* a, const SValue* b) {
    if (!a || !b || a->type == SValue::None || a->type != b->type) return false;
    switch (a->type) {
    case SValue::Map:
        if (a->map.size() != b->map.size()) return false;
        // Because the sizes agree, finding each key of a in b is enough; b cannot hold extra ones.
        for (const auto& [k, v] : a->map) {
            auto it = b->map.find(k);
            if (it == b->map.end() || !equalValue(&v, &it->second)) return false;
        }
        return true;
    case SValue::List:
        if (a->list.size() != b->list.size()) return false;
        for (size_t i = 0; i < a->list.size(); ++i)
            if (!equalValue(&a->list[i], &b->list[i])) return false;
        return true;
    case SValue::Float:
        if (std::isnan(a->f) || std::isnan(b->f)) return std::isnan(a->f) && std::isnan(b->f);
        // The sign is compared apart because == takes 0.0 and -0.0 for equal.
        return a->f == b->f && std::signbit(a->f) == std::signbit(b->f);
    case SValue::Int:
        return a->i == b->i;
    case SValue::Str:
        return a->s == b->s;
    case SValue::Bool:
        return a->b == b->b;
    case SValue::Time:
        return a->t == b->t;
    case SValue::None:
        break;
    }
    return false;
}

// Works from the inside out: for path a, b, c with k = 0 and value 1 it makes {c = 1}, then {b =
// {c = 1}}, to be stored under a. With k at the last segment the value comes back unwrapped. k
// must be below path.size(), so the path cannot be empty.
SValue wrapRest(const std::vector<std::string>& path, size_t k, const SValue& value) {
    SValue wrapped = value;
    for (size_t j = path.size() - 1; j > k; --j) {
        SValue m = SValue::makeMap();
        m.map.emplace(path[j], std::move(wrapped));
        wrapped = std::move(m);
    }
    return wrapped;
}

void expectSet(SValue& old, const std::vector<std::string>& path, const SValue& value) {
    SValue* cur = &old;
    for (size_t k = 0; k < path.size(); ++k) {
        const std::string& seg = path[k];
        bool last = k + 1 == path.size();
        if (cur->type == SValue::Map) {
            auto it = cur->map.find(seg);
            if (it == cur->map.end() || last) {
                // The missing rest becomes nested single-entry tables.
                cur->map[seg] = wrapRest(path, k, value);
                return;
            }
            cur = &it->second;
        } else if (cur->type == SValue::List) {
            int64_t i = 0;
            // A list never grows here: an index one past the end changes nothing.
            if (!index(seg, &i) || static_cast<size_t>(i) >= cur->list.size()) return;
            if (last) {
                cur->list[static_cast<size_t>(i)] = value;
                return;
            }
            cur = &cur->list[static_cast<size_t>(i)];
        } else {
            return;
        }
    }
}

void expectUnset(SValue& old, const std::vector<std::string>& path,
                 const std::function<bool(const std::vector<std::string>&)>& kept) {
    if (path.empty()) return;
    SValue* parent = walk(&old, path, path.size() - 1);
    // Only map entries are removed; a path ending in a list index takes nothing out.
    if (parent && parent->type == SValue::Map) parent->map.erase(path.back());
    // Tables emptied by the removal vanish exactly when they vanish from the file.
    for (size_t len = path.size() - 1; len-- > 0;) {
        // len goes from the second last segment down to 0: for a, b, c it checks table b inside a,
        // then a inside the root.
        SValue* p = walk(&old, path, len);
        const std::string& name = path[len];
        if (!p || p->type != SValue::Map) return;
        auto it = p->map.find(name);
        // A table that still has entries also keeps the tables around it from being empty, so the
        // climb can stop.
        if (it == p->map.end() || it->second.type != SValue::Map || !it->second.map.empty()) return;
        std::vector<std::string> tablePath(path.begin(), path.begin() + static_cast<long>(len) + 1);
        // The path handed to kept includes the table's own name, len + 1 segments in all.
        if (kept(tablePath)) return;
        p->map.erase(it);
    }
}

}  // namespace tomlsplice
