// The only user of the generic TOML decoder; it is expensive to compile, so
// everything else sees the decoded value as our own SValue.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <new>

#include <toml++/toml.h>

#include "tomlsplice/form.h"
#include "tomlsplice/semantic.h"

namespace tomlsplice {
namespace {

// Runs decode, which parses with toml++, and turns the library's failures into
// false with the line it names (0 where it names none). Running out of memory
// is no syntax error and goes on up.
template <class F>
bool guardedParse(int* line, F&& decode) {
    *line = 0;
    try {
        decode();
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

// Decodes body and asks matches about it; an empty text is an empty table.
Decoded decodeWith(std::string_view body, const std::function<bool(const toml::table&)>& matches, int* line) {
    Decoded result = Decoded::invalid;
    if (!guardedParse(line, [&] {
            toml::table t = toml::parse(body);
            result = matches(t) ? Decoded::matches : Decoded::differs;
        }))
        return Decoded::invalid;
    return result;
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

namespace {

double canonical(double d) { return std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d; }

void putDate(FormOut& out, const toml::date& d) {
    out.num<uint16_t>(d.year);
    out.num<uint8_t>(d.month);
    out.num<uint8_t>(d.day);
}

void putTime(FormOut& out, const toml::time& t) {
    out.num<uint8_t>(t.hour);
    out.num<uint8_t>(t.minute);
    out.num<uint8_t>(t.second);
    out.num<uint32_t>(t.nanosecond);
}

// The form of a scalar node (empty for tables and arrays).
void putScalar(FormOut& out, const toml::node& n) {
    switch (n.type()) {
    case toml::node_type::string: {
        const std::string& s = n.as_string()->get();
        out.put('S');
        out.num<uint32_t>(static_cast<uint32_t>(s.size()));
        out.bytes(s);
        break;
    }
    case toml::node_type::integer:
        out.put('I');
        out.num<int64_t>(n.as_integer()->get());
        break;
    case toml::node_type::floating_point:
        out.put('F');
        out.num<double>(canonical(n.as_floating_point()->get()));
        break;
    case toml::node_type::boolean:
        out.put('B');
        out.num<uint8_t>(n.as_boolean()->get() ? 1 : 0);
        break;
    case toml::node_type::date:
        out.put('d');
        putDate(out, n.as_date()->get());
        break;
    case toml::node_type::time:
        out.put('t');
        putTime(out, n.as_time()->get());
        break;
    case toml::node_type::date_time: {
        const toml::date_time& x = n.as_date_time()->get();
        out.put(x.offset ? 'o' : 'l');
        putDate(out, x.date);
        putTime(out, x.time);
        if (x.offset) out.num<int16_t>(x.offset->minutes);
        break;
    }
    default:
        break;
    }
}

void encode(const toml::node& n, FormOut& out) {
    if (const toml::table* t = n.as_table()) {
        out.put('M');
        out.num<uint32_t>(static_cast<uint32_t>(t->size()));
        const size_t len = out.size();
        out.num<uint64_t>(0);
        for (auto&& [k, child] : *t) {
            out.num<uint32_t>(static_cast<uint32_t>(k.str().size()));
            out.bytes(k.str());
            encode(child, out);
        }
        out.patch<uint64_t>(len, out.size() - len - sizeof(uint64_t));
    } else if (const toml::array* a = n.as_array()) {
        out.put('L');
        out.num<uint32_t>(static_cast<uint32_t>(a->size()));
        const size_t len = out.size();
        out.num<uint64_t>(0);
        for (auto&& child : *a) encode(child, out);
        out.patch<uint64_t>(len, out.size() - len - sizeof(uint64_t));
    } else {
        putScalar(out, n);
    }
}

// Whether the value under f is the node, as equalValue says; consumes it.
bool sameForm(Form& f, const toml::node& n) {
    const char tag = f.tag();
    if (tag == 'M') {
        const toml::table* t = n.as_table();
        const uint32_t count = f.open();
        if (!t || t->size() != count) return false;
        for (auto&& [k, child] : *t)
            if (f.key() != k.str() || !sameForm(f, child)) return false;
        return true;
    }
    if (tag == 'L') {
        const toml::array* a = n.as_array();
        const uint32_t count = f.open();
        if (!a || a->size() != count) return false;
        for (auto&& child : *a)
            if (!sameForm(f, child)) return false;
        return true;
    }
    if (const auto* s = n.as_string()) {
        // Compared in place: most texts are too long to copy cheaply.
        std::string_view v = f.value();
        f.skip();
        return tag == 'S' && v.substr(5) == s->get();
    }
    FormOut bytes(15);  // short enough to stay in the string itself
    putScalar(bytes, n);
    return f.take(bytes.view());
}

// Whether got is the form's value with path[k..] set to value, as expectSet
// says. Tables of both sides hold their keys in the decoder's order, so they
// are walked side by side.
bool setFromForm(Form f, const toml::node& got, const std::vector<std::string>& path, size_t k,
                 const SValue& value) {
    const std::string& seg = path[k];
    const bool last = k + 1 == path.size();
    if (f.tag() == 'M') {
        const toml::table* t = got.as_table();
        if (!t) return false;
        const toml::node* g = t->get(seg);
        if (!g) return false;
        bool had = false;
        Form inner = f;
        auto it = t->begin();
        for (uint32_t i = f.open(); i > 0; --i) {
            std::string_view key = f.key();
            if (key == seg) {
                had = true;
                inner = f;
                f.skip();
                continue;
            }
            if (it != t->end() && it->first.str() == seg) ++it;
            if (it == t->end() || it->first.str() != key || !sameForm(f, it->second)) return false;
            ++it;
        }
        if (it != t->end() && it->first.str() == seg) ++it;
        if (it != t->end()) return false;
        if (!had || last) return same(wrapRest(path, k, value), *g);
        return setFromForm(inner, *g, path, k + 1, value);
    }
    int64_t i = 0;
    if (f.tag() != 'L') return sameForm(f, got);
    Form whole = f;
    const uint32_t count = f.open();
    if (!index(seg, &i) || static_cast<uint64_t>(i) >= count) return sameForm(whole, got);
    const toml::array* arr = got.as_array();
    if (!arr || arr->size() != count) return false;
    const auto at = static_cast<size_t>(i);
    for (size_t j = 0; j < count; ++j) {
        if (j != at) {
            if (!sameForm(f, *arr->get(j))) return false;
            continue;
        }
        const bool ok = last ? same(value, *arr->get(j)) : setFromForm(f, *arr->get(j), path, k + 1, value);
        if (!ok) return false;
        f.skip();
    }
    return true;
}

// Whether got is the form's value without the member path[drop-1] (all of
// path[..drop-1] leading to tables or array elements that stay).
bool dropFromForm(Form f, const toml::node& got, const std::vector<std::string>& path, size_t k, size_t drop) {
    const std::string& seg = path[k];
    if (f.tag() == 'M') {
        const toml::table* t = got.as_table();
        if (!t) return false;
        const bool here = k + 1 == drop;
        auto it = t->begin();
        for (uint32_t i = f.open(); i > 0; --i) {
            std::string_view key = f.key();
            if (key == seg && here) {
                f.skip();
                continue;
            }
            if (it == t->end() || it->first.str() != key) return false;
            const bool ok = key == seg ? dropFromForm(f, it->second, path, k + 1, drop) : sameForm(f, it->second);
            if (!ok) return false;
            if (key == seg) f.skip();
            ++it;
        }
        return it == t->end();
    }
    const toml::array* arr = got.as_array();
    int64_t i = 0;
    if (!arr || !index(seg, &i)) return false;
    const uint32_t count = f.open();
    if (arr->size() != count) return false;
    for (size_t j = 0; j < count; ++j) {
        const bool ok = j == static_cast<size_t>(i) ? dropFromForm(f, *arr->get(j), path, k + 1, drop)
                                                    : sameForm(f, *arr->get(j));
        if (!ok) return false;
        if (j == static_cast<size_t>(i)) f.skip();
    }
    return true;
}

std::string_view formOf(const DecodedValue& v) { return v.impl()->form; }

}  // namespace

DecodedValue::DecodedValue() = default;
DecodedValue::~DecodedValue() = default;
DecodedValue::DecodedValue(DecodedValue&&) noexcept = default;
DecodedValue& DecodedValue::operator=(DecodedValue&&) noexcept = default;
void DecodedValue::reset(std::unique_ptr<Impl> impl) { impl_ = std::move(impl); }

bool decodeKeep(std::string_view body, DecodedValue* out, int* line) {
    return guardedParse(line, [&] {
        auto impl = std::make_unique<DecodedValue::Impl>();
        {
            // The decoder's tree goes as soon as its form is written.
            toml::table t = toml::parse(body);
            // A form is about as long as its text: room for a quarter more
            // means it seldom grows (and holds two copies while it does).
            FormOut form(body.size() + body.size() / 4 + 64);
            encode(t, form);
            impl->form = form.take();
        }
        out->reset(std::move(impl));
    });
}

SValue toSValue(const DecodedValue& v) {
    if (v.empty()) return SValue::makeMap();
    Form f(formOf(v));
    return formValue(f);
}

bool holds(const DecodedValue& old, const std::vector<std::string>& path, const SValue& value) {
    if (old.empty()) return false;
    Form f(formOf(old));
    for (const std::string& seg : path)
        if (!stepForm(f, seg)) return false;
    if (f.tag() == 'M' || f.tag() == 'L') return false;
    SValue v = formValue(f);
    return equalValue(&value, &v);
}

Decoded decodeAsSet(std::string_view body, const DecodedValue& old, const std::vector<std::string>& path,
                    const SValue& value, int* line) {
    if (old.empty()) return decodeAsSet(body, SValue::makeMap(), path, value, line);
    const Form was(formOf(old));
    if (path.empty())
        return decodeWith(body, [&](const toml::table& t) { Form f = was; return sameForm(f, t); }, line);
    return decodeWith(body, [&](const toml::table& t) { return setFromForm(was, t, path, 0, value); }, line);
}

Decoded decodeAsUnset(std::string_view body, const DecodedValue& old, const std::vector<std::string>& path,
                      const std::function<bool(const std::vector<std::string>&)>& kept, int* line) {
    static const DecodedValue::Impl emptyTable{std::string("M\0\0\0\0\0\0\0\0\0\0\0\0", 13)};
    const Form was(old.empty() ? std::string_view(emptyTable.form) : formOf(old));
    // As expectUnset: the key goes from the table that holds it, and tables
    // emptied by its removal go exactly when they vanish from the file. drop
    // is the length of the path that goes; 0 when nothing does.
    size_t drop = 0;
    if (!path.empty()) {
        // tables[j]: the node at path[..j] is a table, and how many members.
        std::vector<std::pair<bool, uint32_t>> tables;
        Form f = was;
        size_t steps = 0;
        for (size_t j = 0; j < path.size(); ++j) {
            Form at = f;
            const bool table = at.tag() == 'M';
            tables.emplace_back(table, table ? at.open() : 0);
            if (!stepForm(f, path[j])) break;
            ++steps;
        }
        if (tables.size() == path.size() && tables.back().first) {
            drop = path.size();
            const uint32_t removedLast = steps == path.size() ? 1 : 0;
            for (size_t len = path.size() - 1; len >= 1; --len) {
                // Emptied: it held nothing but the member that goes.
                const uint32_t removed = len + 1 == path.size() ? removedLast : 1;
                if (!tables[len - 1].first || !tables[len].first || tables[len].second != removed) break;
                std::vector<std::string> table(path.begin(), path.begin() + static_cast<long>(len));
                if (kept(table)) break;
                drop = len;
            }
        }
    }
    return decodeWith(
        body,
        [&](const toml::table& t) {
            Form f = was;
            return drop == 0 ? sameForm(f, t) : dropFromForm(was, t, path, 0, drop);
        },
        line);
}

bool decodeTOML(std::string_view body, SValue* out, int* line) {
    return guardedParse(line, [&] {
        toml::table t = toml::parse(body);
        if (out) *out = convert(t);
    });
}

}  // namespace tomlsplice
