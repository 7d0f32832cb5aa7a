// The only user of the generic TOML decoder; it is expensive to compile, so
// everything else sees the decoded value as our own SValue.
#include <exception>
#include <new>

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

}  // namespace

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
