#include "inisplice/write.h"

#include "editkit/splice.h"
#include "inisplice/codepage.h"
#include "inisplice/errors.h"

namespace inisplice {
namespace {

// One edit: the bytes [start, end) of the content are replaced by text.
using splice = editkit::Splice;

std::string applySplice(std::string_view data, const splice& s) { return editkit::Apply({}, data, s); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool hasEdgeBlank(std::string_view s) { return !s.empty() && (isBlank(s.front()) || isBlank(s.back())); }

bool hasLineBreakOrNUL(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

std::string_view bytesOf(const doc& d, size_t start, size_t end) { return d.data.substr(start, end - start); }

size_t asIndex(ptrdiff_t i) { return static_cast<size_t>(i); }

// The line after which a new key follows anchor: indented lines that are no
// keys right below it continue its value for other readers of the file
// (setup.cfg, tox.ini), and must keep following it.
size_t lastContinuation(const doc& d, size_t anchor) {
    size_t at = anchor;
    while (at + 1 < d.lineCount() && d.kindOf(at + 1) == lineOther) {
        const line l = d.bounds(at + 1);
        if (l.ind == l.start) break;
        ++at;
    }
    return at;
}

// The key whose style a new key copies: the section's last unindented key.
// An indented line with "=" below such a key is, to other readers of the file,
// one more line of its value (requires-dist =, then certifi>=2017.4.17), and a
// new key written with its indentation would join that value too. Only when
// every key is indented is the last one's indentation the section's own.
size_t styleKey(const doc& d, const section& sec) {
    for (auto it = sec.keys.rbegin(); it != sec.keys.rend(); ++it) {
        const line l = d.bounds(*it);
        if (l.ind == l.start) return *it;
    }
    return sec.keys.back();
}

// A new key line after the section's last key (and its continuation lines),
// in the style of its keys; right after the header when the section has none.
splice planNewKey(const doc& d, const section& sec, const keyBytes& kb) {
    const line anchor = d.bounds(sec.keys.empty() ? asIndex(sec.header) : styleKey(d, sec));
    const line after = sec.keys.empty() ? anchor : d.bounds(lastContinuation(d, sec.keys.back()));
    std::string text;
    if (!sec.keys.empty()) {
        std::string_view beforeEq = bytesOf(d, anchor.nameE, anchor.eq);
        std::string_view afterEq = anchor.valS == anchor.valE ? beforeEq : bytesOf(d, anchor.eq + 1, anchor.valS);
        text.append(bytesOf(d, anchor.start, anchor.ind)).append(kb.key);
        text.append(beforeEq).append("=").append(afterEq).append(kb.value);
    } else {
        text.append(kb.key).append("=").append(kb.value);
    }
    if (after.terminated()) {
        text.append(bytesOf(d, after.end, after.next));
        return splice{after.next, after.next, std::move(text)};
    }
    // The file keeps ending without a terminator.
    return splice{d.data.size(), d.data.size(), d.eol + text};
}

// A new section with its one key at the end of the file.
splice planNewSection(const doc& d, std::string_view name, const keyBytes& kb) {
    std::string block = "[" + std::string(name) + "]" + d.eol + kb.key + "=" + kb.value;
    std::string text;
    if (d.lineCount() == 0) {
        text = block + d.eol;
    } else {
        const line last = d.bounds(d.lineCount() - 1);
        std::string sep = last.kind == lineBlank ? "" : d.eol;
        text = last.terminated() ? sep + block + d.eol : d.eol + sep + block;
    }
    return splice{d.data.size(), d.data.size(), std::move(text)};
}

// The parsed document and what the path names in it, for an edit.
struct target {
    resolution r;
    std::string label;
};

errs::Result<target> locate(const doc& d, const Path& path) {
    if (auto err = checkPath(path)) return err;
    std::string lab = label(path);
    if (path.size() > 2) return errs::Errorf("%w: %s: az INI-ben csak szakasz.kulcs szint van", ErrNotKey, lab);
    auto resolved = d.resolve(path);
    if (!resolved.ok()) return resolved.error();
    return target{std::move(resolved).value(), std::move(lab)};
}

errs::Result<Outcome> proven(const doc& d, std::string out, const change& expected, std::string_view label,
                             bool removed) {
    Outcome o;
    o.content = std::make_unique<std::string>(std::move(out));
    auto reread = prove(d, *o.content, expected, label);
    if (!reread.ok()) return reread.error();
    o.reread = std::move(reread).value();
    o.removed = removed;
    return o;
}

}  // namespace

errs::Result<std::string> valueBytes(const doc& d, std::string_view text, std::string_view label, bool quoted) {
    if (hasLineBreakOrNUL(text))
        return errs::Errorf("%w: %s: az érték sortörést vagy NUL karaktert tartalmaz", ErrNotRepresentable, label);
    if (!quoted && !text.empty()) {
        if (hasEdgeBlank(text))
            return errs::Errorf(
                "%w: %s: az érték szóközzel vagy tabulátorral kezdődik/végződik; idézőjel nélküli INI-értékben ez "
                "elveszne",
                ErrNotRepresentable, label);
        if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
            return errs::Errorf(
                "%w: %s: az érték idézőjelek (\" vagy ') közt áll; a Windows a külső idézőjeleket lehántaná",
                ErrNotRepresentable, label);
    }
    return encode(d.enc, text, label);
}

errs::Result<keyBytes> newKey(const doc& d, std::string_view name, std::string_view value, std::string_view label) {
    if (hasLineBreakOrNUL(name) || name.find('=') != name.npos || hasEdgeBlank(name) || name.starts_with('[') ||
        name.starts_with(';'))
        return errs::Errorf(
            "%w: %s: a kulcsnév így nem írható be (=, sortörés, szélső szóköz, vagy [ ; az elején)",
            ErrNotRepresentable, label);
    auto key = encode(d.enc, name, std::string(label) + " (kulcsnév)");
    if (!key.ok()) return key.error();
    auto val = valueBytes(d, value, label, false);
    if (!val.ok()) return val.error();
    return keyBytes{std::move(key).value(), std::move(val).value()};
}

errs::Result<std::string> newSection(const doc& d, std::string_view name, std::string_view label) {
    if (hasLineBreakOrNUL(name) || name.find(']') != name.npos || hasEdgeBlank(name))
        return errs::Errorf("%w: %s: a szakasznév így nem írható be (], sortörés vagy szélső szóköz)",
                            ErrNotRepresentable, label);
    return encode(d.enc, name, std::string(label) + " (szakasznév)");
}

errs::Result<Outcome> setOn(const doc& d, const Path& path, std::string_view value) {
    auto t = locate(d, path);
    if (!t.ok()) return t.error();
    const resolution& r = t.value().r;
    const std::string& lab = t.value().label;

    splice plan;
    change expected;
    keyBytes kb;
    std::string name;
    if (r.key >= 0) {
        const line l = d.at(asIndex(r.key));
        if (l.value == value) return Outcome{};
        auto bytes = valueBytes(d, value, lab, l.quoted);
        if (!bytes.ok()) return bytes.error();
        plan = splice{l.innerS(), l.innerE(), std::move(bytes).value()};
        expected.what = change::value;
        expected.at = asIndex(r.key);
        expected.val = plan.text;
    } else if (path.size() == 1) {
        if (r.sec > 0)
            return errs::Errorf("%w: %s (%d. sor): szakasz; egy kulcsát szakasz.kulcs alakban add meg", ErrNotKey, lab,
                                d.lineNo(asIndex(r.found.header)));
        return errs::Errorf(
            "%w: %s: nincs ilyen szakasz előtti kulcs, újat nem hozunk létre (a Windows nem olvasná); új kulcshoz "
            "szakasz.kulcs alak kell",
            ErrNoSection, lab);
    } else if (r.sec >= 0) {
        auto key = newKey(d, path[1], value, lab);
        if (!key.ok()) return key.error();
        kb = std::move(key).value();
        const section& sec = r.found;
        plan = planNewKey(d, sec, kb);
        expected.what = change::add;
        expected.at = asIndex(sec.keys.empty() ? sec.header : static_cast<ptrdiff_t>(sec.keys.back())) + 1;
        expected.added = {item{false, kb.key, kb.value}};
    } else {
        auto n = newSection(d, path[0], lab);
        if (!n.ok()) return n.error();
        name = std::move(n).value();
        auto key = newKey(d, path[1], value, lab);
        if (!key.ok()) return key.error();
        kb = std::move(key).value();
        plan = planNewSection(d, name, kb);
        expected.what = change::add;
        expected.at = d.lineCount();
        expected.added = {item{true, name, {}}, item{false, kb.key, kb.value}};
    }

    return proven(d, applySplice(d.data, plan), expected, lab, false);
}

errs::Result<Outcome> unsetOn(const doc& d, const Path& path) {
    auto t = locate(d, path);
    if (!t.ok()) return t.error();
    const resolution& r = t.value().r;
    const std::string& lab = t.value().label;

    if (r.key < 0) {
        if (path.size() == 1 && r.sec > 0)
            return errs::Errorf("%w: %s (%d. sor): szakasz; szakaszt nem törlünk, csak kulcsot", ErrNotKey, lab,
                                d.lineNo(asIndex(r.found.header)));
        return Outcome{};
    }

    const size_t k = asIndex(r.key);
    const line l = d.bounds(k);
    splice plan{l.start, l.next, ""};
    // A last line without terminator takes the terminator before it, so that
    // the file keeps ending without one.
    if (!l.terminated() && k > 0) {
        const line before = d.bounds(k - 1);
        if (before.end > before.start) plan.start = before.end;
    }

    change expected;
    expected.what = change::remove;
    expected.at = k;
    return proven(d, applySplice(d.data, plan), expected, lab, true);
}

errs::Result<std::string> Set(std::string_view data, const Path& path, std::string_view value,
                              Encoding requested) {
    if (auto err = checkPath(path)) return err;
    auto parsed = parse(data, requested);
    if (!parsed.ok()) return parsed.error();
    auto o = setOn(parsed.value(), path, value);
    if (!o.ok()) return o.error();
    if (!o.value().content) return std::string(data);
    return std::move(*o.value().content);
}

errs::Result<UnsetResult> Unset(std::string_view data, const Path& path, Encoding requested) {
    if (auto err = checkPath(path)) return err;
    auto parsed = parse(data, requested);
    if (!parsed.ok()) return parsed.error();
    auto o = unsetOn(parsed.value(), path);
    if (!o.ok()) return o.error();
    if (!o.value().content) return UnsetResult{std::string(data), false};
    return UnsetResult{std::move(*o.value().content), true};
}

}  // namespace inisplice
