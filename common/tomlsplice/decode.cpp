// The only user of the generic TOML decoder; it is expensive to compile, so
// everything else sees the decoded value as our own SValue.
#include <cmath>
#include <exception>
#include <new>
#include <functional>

#include <toml++/toml.h>

#include "tomlsplice/semantic.h"

namespace tomlsplice {
namespace {

void setDate(DateTime& d, const toml::date& x) {
    d.year = x.year;
    d.month = x.month;
    d.day = x.day;
}

void setTime(DateTime& d, const toml::time& x) {
    d.hour = x.hour;
    d.minute = x.minute;
    d.second = x.second;
    d.nanosecond = x.nanosecond;
}

// Nesting is bounded by the decoder and by the model's depth check, so the
// recursion stays shallow.
SValue convert(const toml::node& n) {
    SValue v;
    if (auto* t = n.as_table()) {
        v.type = SValue::Map;
        for (auto&& [k, child] : *t) v.map.emplace(std::string(k.str()), convert(child));
    } else if (auto* a = n.as_array()) {
        v.type = SValue::List;
        v.list.reserve(a->size());
        for (auto&& child : *a) v.list.push_back(convert(child));
    } else if (auto* s = n.as_string()) {
        v.type = SValue::Str;
        v.s = s->get();
    } else if (auto* i = n.as_integer()) {
        v.type = SValue::Int;
        v.i = i->get();
    } else if (auto* f = n.as_floating_point()) {
        v.type = SValue::Float;
        v.f = f->get();
    } else if (auto* b = n.as_boolean()) {
        v.type = SValue::Bool;
        v.b = b->get();
    } else if (auto* d = n.as_date()) {
        v.type = SValue::Time;
        v.t.kind = DateTime::LocalDate;
        setDate(v.t, d->get());
    } else if (auto* tm = n.as_time()) {
        v.type = SValue::Time;
        v.t.kind = DateTime::LocalTime;
        setTime(v.t, tm->get());
    } else if (auto* dt = n.as_date_time()) {
        const toml::date_time& x = dt->get();
        v.type = SValue::Time;
        v.t.kind = x.offset ? DateTime::OffsetDateTime : DateTime::LocalDateTime;
        setDate(v.t, x.date);
        setTime(v.t, x.time);
        if (x.offset) v.t.offsetMinutes = x.offset->minutes;
    }
    return v;
}

// equalValue between our value and the decoder's node, without converting
// the node. Both tables keep their keys in byte order, so they are walked side
// by side.
bool same(const SValue& a, const toml::node& b) {
    switch (a.type) {
    case SValue::Map: {
        const toml::table* t = b.as_table();
        if (!t || t->size() != a.map.size()) return false;
        auto it = a.map.begin();
        for (auto&& [k, child] : *t) {
            if (it->first != k.str() || !same(it->second, child)) return false;
            ++it;
        }
        return true;
    }
    case SValue::List: {
        const toml::array* arr = b.as_array();
        if (!arr || arr->size() != a.list.size()) return false;
        for (size_t i = 0; i < a.list.size(); ++i)
            if (!same(a.list[i], *arr->get(i))) return false;
        return true;
    }
    case SValue::None:
        return false;
    default:
        break;
    }
    if (!b.is_value()) return false;
    SValue v = convert(b);
    return equalValue(&a, &v);
}

// Every member of old but skip stands in got with the same value.
bool othersSame(const SValue& old, const toml::table& got, const std::string& skip) {
    for (const auto& [k, v] : old.map) {
        if (k == skip) continue;
        const toml::node* n = got.get(k);
        if (!n || !same(v, *n)) return false;
    }
    return true;
}

// Whether got is old with path[k..] set to value, as expectSet says.
bool setFrom(const SValue& old, const toml::node& got, const std::vector<std::string>& path, size_t k,
             const SValue& value) {
    const std::string& seg = path[k];
    const bool last = k + 1 == path.size();
    if (old.type == SValue::Map) {
        const toml::table* t = got.as_table();
        if (!t) return false;
        auto it = old.map.find(seg);
        const toml::node* g = t->get(seg);
        if (!g) return false;
        const size_t size = old.map.size() + (it == old.map.end() ? 1 : 0);
        if (t->size() != size || !othersSame(old, *t, seg)) return false;
        if (it == old.map.end() || last) return same(wrapRest(path, k, value), *g);
        return setFrom(it->second, *g, path, k + 1, value);
    }
    int64_t i = 0;
    if (old.type != SValue::List || !index(seg, &i) || static_cast<size_t>(i) >= old.list.size())
        return same(old, got);
    const toml::array* arr = got.as_array();
    if (!arr || arr->size() != old.list.size()) return false;
    const auto at = static_cast<size_t>(i);
    for (size_t j = 0; j < old.list.size(); ++j)
        if (j != at && !same(old.list[j], *arr->get(j))) return false;
    if (last) return same(value, *arr->get(at));
    return setFrom(old.list[at], *arr->get(at), path, k + 1, value);
}

// equalValue between two of the decoder's nodes.
bool sameNodes(const toml::node& a, const toml::node& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case toml::node_type::table: {
        const toml::table& x = *a.as_table();
        const toml::table& y = *b.as_table();
        if (x.size() != y.size()) return false;
        auto it = y.begin();
        for (auto&& [k, child] : x) {
            if (k.str() != it->first.str() || !sameNodes(child, it->second)) return false;
            ++it;
        }
        return true;
    }
    case toml::node_type::array: {
        const toml::array& x = *a.as_array();
        const toml::array& y = *b.as_array();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!sameNodes(*x.get(i), *y.get(i))) return false;
        return true;
    }
    case toml::node_type::floating_point: {
        const double p = a.as_floating_point()->get(), q = b.as_floating_point()->get();
        if (std::isnan(p) || std::isnan(q)) return std::isnan(p) && std::isnan(q);
        return p == q && std::signbit(p) == std::signbit(q);
    }
    case toml::node_type::string: return a.as_string()->get() == b.as_string()->get();
    case toml::node_type::integer: return a.as_integer()->get() == b.as_integer()->get();
    case toml::node_type::boolean: return a.as_boolean()->get() == b.as_boolean()->get();
    case toml::node_type::date: return a.as_date()->get() == b.as_date()->get();
    case toml::node_type::time: return a.as_time()->get() == b.as_time()->get();
    case toml::node_type::date_time: return a.as_date_time()->get() == b.as_date_time()->get();
    default: break;
    }
    return false;
}

const toml::node* stepInto(const toml::node* n, const std::string& seg) {
    if (const toml::table* t = n->as_table()) return t->get(seg);
    int64_t i = 0;
    if (const toml::array* a = n->as_array(); a && index(seg, &i)) return a->get(static_cast<size_t>(i));
    return nullptr;
}

toml::node* stepInto(toml::node* n, const std::string& seg) {
    return const_cast<toml::node*>(stepInto(static_cast<const toml::node*>(n), seg));
}

template <class N>
N* walkNodes(N* n, const std::vector<std::string>& path, size_t count) {
    for (size_t k = 0; k < count && n; ++k) n = stepInto(n, path[k]);
    return n;
}

// Every member of old but skip stands in got with the same value.
bool othersSameNodes(const toml::table& old, const toml::table& got, const std::string& skip) {
    for (auto&& [k, v] : old) {
        if (k.str() == skip) continue;
        const toml::node* n = got.get(k.str());
        if (!n || !sameNodes(v, *n)) return false;
    }
    return true;
}

// setFrom with the old value as the decoder keeps it.
bool setFromNodes(const toml::node& old, const toml::node& got, const std::vector<std::string>& path, size_t k,
                  const SValue& value) {
    const std::string& seg = path[k];
    const bool last = k + 1 == path.size();
    if (const toml::table* was = old.as_table()) {
        const toml::table* t = got.as_table();
        if (!t) return false;
        const toml::node* it = was->get(seg);
        const toml::node* g = t->get(seg);
        if (!g) return false;
        const size_t size = was->size() + (it ? 0 : 1);
        if (t->size() != size || !othersSameNodes(*was, *t, seg)) return false;
        if (!it || last) return same(wrapRest(path, k, value), *g);
        return setFromNodes(*it, *g, path, k + 1, value);
    }
    int64_t i = 0;
    const toml::array* was = old.as_array();
    if (!was || !index(seg, &i) || static_cast<size_t>(i) >= was->size()) return sameNodes(old, got);
    const toml::array* arr = got.as_array();
    if (!arr || arr->size() != was->size()) return false;
    const auto at = static_cast<size_t>(i);
    for (size_t j = 0; j < was->size(); ++j)
        if (j != at && !sameNodes(*was->get(j), *arr->get(j))) return false;
    if (last) return same(value, *arr->get(at));
    return setFromNodes(*was->get(at), *arr->get(at), path, k + 1, value);
}

// Decodes body and asks matches about it; an empty text is an empty table.
Decoded decodeWith(std::string_view body, const std::function<bool(const toml::table&)>& matches, int* line) {
    *line = 0;
    try {
        toml::table t = toml::parse(body);
        return matches(t) ? Decoded::matches : Decoded::differs;
    } catch (const toml::parse_error& e) {
        *line = static_cast<int>(e.source().begin.line);
        return Decoded::invalid;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return Decoded::invalid;
    }
}

}  // namespace

Decoded decodeAs(std::string_view body, const SValue& expected, int* line) {
    return decodeWith(body, [&](const toml::table& t) { return same(expected, t); }, line);
}

Decoded decodeAsSet(std::string_view body, const SValue& old, const std::vector<std::string>& path,
                    const SValue& value, int* line) {
    if (path.empty()) return decodeAs(body, old, line);
    return decodeWith(body, [&](const toml::table& t) { return setFrom(old, t, path, 0, value); }, line);
}

struct DecodedValue::Impl {
    toml::table table;
};

DecodedValue::DecodedValue() = default;
DecodedValue::~DecodedValue() = default;
DecodedValue::DecodedValue(DecodedValue&&) noexcept = default;
DecodedValue& DecodedValue::operator=(DecodedValue&&) noexcept = default;
void DecodedValue::reset(std::unique_ptr<Impl> impl) { impl_ = std::move(impl); }

bool decodeKeep(std::string_view body, DecodedValue* out, int* line) {
    *line = 0;
    try {
        auto impl = std::make_unique<DecodedValue::Impl>();
        impl->table = toml::parse(body);
        out->reset(std::move(impl));
        return true;
    } catch (const toml::parse_error& e) {
        *line = static_cast<int>(e.source().begin.line);
        return false;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
}

SValue toSValue(const DecodedValue& v) { return v.empty() ? SValue::makeMap() : convert(v.impl()->table); }

bool holds(const DecodedValue& old, const std::vector<std::string>& path, const SValue& value) {
    if (old.empty()) return false;
    const toml::node* n = walkNodes<const toml::node>(&old.impl()->table, path, path.size());
    return n && same(value, *n);
}

Decoded decodeAsSet(std::string_view body, const DecodedValue& old, const std::vector<std::string>& path,
                    const SValue& value, int* line) {
    if (old.empty()) return decodeAsSet(body, SValue::makeMap(), path, value, line);
    const toml::table& was = old.impl()->table;
    if (path.empty()) return decodeWith(body, [&](const toml::table& t) { return sameNodes(was, t); }, line);
    return decodeWith(body, [&](const toml::table& t) { return setFromNodes(was, t, path, 0, value); }, line);
}

Decoded decodeAsUnset(std::string_view body, const DecodedValue& old, const std::vector<std::string>& path,
                      const std::function<bool(const std::vector<std::string>&)>& kept, int* line) {
    toml::table expected = old.empty() ? toml::table{} : old.impl()->table;
    // As expectUnset: the key goes, and tables emptied by its removal vanish
    // exactly when they vanish from the file.
    if (!path.empty()) {
        toml::node* parent = walkNodes<toml::node>(&expected, path, path.size() - 1);
        if (parent && parent->is_table()) parent->as_table()->erase(path.back());
        for (size_t len = path.size() - 1; len-- > 0;) {
            toml::node* p = walkNodes<toml::node>(&expected, path, len);
            if (!p || !p->is_table()) break;
            toml::table* tbl = p->as_table();
            const toml::node* child = tbl->get(path[len]);
            if (!child || !child->is_table() || !child->as_table()->empty()) break;
            std::vector<std::string> tablePath(path.begin(), path.begin() + static_cast<long>(len) + 1);
            if (kept(tablePath)) break;
            tbl->erase(path[len]);
        }
    }
    return decodeWith(body, [&](const toml::table& t) { return sameNodes(expected, t); }, line);
}

bool decodeTOML(std::string_view body, SValue* out, int* line) {
    *line = 0;
    try {
        toml::table t = toml::parse(body);
        if (out) *out = convert(t);
        return true;
    } catch (const toml::parse_error& e) {
        *line = static_cast<int>(e.source().begin.line);
        return false;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
}

}  // namespace tomlsplice
