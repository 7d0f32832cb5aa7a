/*
 * Turns values into the text of a YAML scalar or key and tests that text before handing it out. A
 * caller's value passes through normalize into a Generic, and render then branches on its kind.
 * Texts go to renderString, which lists forms in order of preference and returns the first that
 * roundTrips accepts. renderKey builds on that and reads the result once more in key position. The
 * functions share no state.
 */
#include "yamlsplice/render.h"

#include <utf8proc.h>
#include <yaml.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "unicode/utf8.h"
#include "yamlsplice/document.h"
#include "yamlsplice/resolve.h"

namespace yamlsplice {

namespace {

// Unicode categories L, M, N, P and S.
bool printable(char32_t cp) {
    // Separators are not in the list, so even an ordinary space is refused here. singleOK and
    // doubleQuote let the space through before they ask.
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
        case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO:
        case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
        case UTF8PROC_CATEGORY_SO:
            return true;
        default:
            return false;
    }
}

// libyaml calls this with the string that emitAlone registered as data. An exception must not
// unwind through C frames, so a failed append becomes 0, which libyaml takes as a write error.
int emitWrite(void* data, unsigned char* buffer, size_t size) {
    try {
        static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
        return 1;
    } catch (...) {
        return 0;
    }
}

// What libyaml's emitter writes for s alone as a document (indentation 2,
// width 80, non-ASCII kept); false when it fails.
bool emitAlone(std::string_view s, std::string* out) {
    yaml_emitter_t e;
    if (!yaml_emitter_initialize(&e)) return false;
    yaml_emitter_set_unicode(&e, 1);
    yaml_emitter_set_output(&e, emitWrite, out);
    yaml_event_t ev;
    // One event variable serves for all five events, because yaml_emitter_emit takes over an
    // event's contents and destroys them even when it fails. The && chain stops at the first
    // failure.
    bool ok = yaml_stream_start_event_initialize(&ev, YAML_UTF8_ENCODING) && yaml_emitter_emit(&e, &ev) &&
              yaml_document_start_event_initialize(&ev, nullptr, nullptr, nullptr, 1) &&
              yaml_emitter_emit(&e, &ev) &&
              yaml_scalar_event_initialize(&ev, nullptr, nullptr,
                                           reinterpret_cast<yaml_char_t*>(const_cast<char*>(s.data())),
                                           static_cast<int>(s.size()), 1, 1, YAML_ANY_SCALAR_STYLE) &&
              yaml_emitter_emit(&e, &ev) && yaml_document_end_event_initialize(&ev, 1) &&
              yaml_emitter_emit(&e, &ev) && yaml_stream_end_event_initialize(&ev) && yaml_emitter_emit(&e, &ev) &&
              yaml_emitter_flush(&e);
    // Runs after success and failure alike. After a failure out may hold part of the text, so a
    // caller must look at the result first.
    yaml_emitter_delete(&e);
    return ok;
}

// Words that YAML 1.1 readers take for booleans.
bool oldBool(std::string_view s) {
    // Only these exact spellings count, so yEs is not one of them. true and false are missing
    // because plainTag already types them as booleans.
    static constexpr std::string_view words[] = {"y",  "Y",  "yes", "Yes", "YES", "n",   "N",   "no",
                                                 "No", "NO", "on",  "On",  "ON",  "off", "Off", "OFF"};
    for (auto w : words)
        if (s == w) return true;
    return false;
}

// [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)? : YAML 1.1 sexagesimal numbers.
bool sexagesimal(std::string_view s) {
    // 12:30:45 matches with the groups 30 and 45. 12:60 fails because a two-digit group may not
    // start above 5, and 12:345 fails because the group stops after 34 and the 5 is left over.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !digit(s[i])) return false;
    while (i < s.size() && (digit(s[i]) || s[i] == '_')) ++i;
    int groups = 0;
    while (i < s.size() && s[i] == ':') {
        ++i;
        size_t start = i;
        while (i < s.size() && digit(s[i]) && i - start < 2) ++i;
        if (i == start || (i - start == 2 && s[start] > '5')) return false;
        ++groups;
    }
    // Without a colon group this is an ordinary number, which is left to the tag test in
    // roundTrips.
    if (groups == 0) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && (digit(s[i]) || s[i] == '_')) ++i;
    }
    return i == s.size();
}

char32_t firstRune(std::string_view s) {
    size_t len = 1;
    return unicode::decodeRune(s, 0, &len);
}

char32_t lastRune(std::string_view s) {
    // Needs a non-empty text, since size() - 1 would wrap round; plainOK returns early on an empty
    // one. The loop then steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte: for
    // C3 A9 it goes from A9 to C3.
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t len = 1;
    return unicode::decodeRune(s, start, &len);
}

std::string singleQuote(std::string_view s) {
    std::string out = "'";
    // Doubling the quote is the only escape this style has: it's becomes 'it''s'. Characters that
    // need another escape must be kept out beforehand with singleOK.
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

// The value of "k: <text>" when it is a one-entry mapping of a scalar.
const Node* onlyValue(const Root& r) {
    // A mapping's content holds keys and values in turn, so size 2 means one entry and index 1 is
    // its value.
    if (!r.root || !r.root->isMap() || r.root->content().size() != 2) return nullptr;
    const Node* v = r.root->content()[1];
    return v->isScalar() ? v : nullptr;
}

}  // namespace

// A null node counts as Plain, and so does a node with neither quote flag set.
Style styleOf(const Node* n) {
    if (n && n->doubleQuoted) return Style::DoubleQuoted;
    if (n && n->singleQuoted) return Style::SingleQuoted;
    return Style::Plain;
}

errs::Result<Generic> normalize(const Value& v) {
    const Value::Rep& r = v.rep();
    if (auto* b = std::get_if<bool>(&r)) return Generic(*b);
    if (auto* i = std::get_if<int64_t>(&r)) return Generic(*i);
    if (auto* u = std::get_if<uint64_t>(&r)) {
        // parseInt splits integers at the same limit. valuesEqual also compares the kind, so an
        // unsigned 5 kept as uint64_t would never equal a 5 decoded from a document.
        if (*u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Generic(static_cast<int64_t>(*u));
        return Generic(*u);
    }
    if (auto* f = std::get_if<float>(&r)) {
        // Through its shortest decimal text, so that 0.1f becomes 0.1.
        if (!std::isfinite(*f)) return Generic(static_cast<double>(*f));
        char buf[64];
        // to_chars without a precision gives the shortest text that reads back as the same float.
        // A direct cast of 0.1f would give about 0.10000000149. No terminator is written, hence
        // the length from res.ptr and the copy for strtod.
        auto res = std::to_chars(buf, buf + sizeof buf, *f);
        std::string text(buf, res.ptr);
        return Generic(std::strtod(text.c_str(), nullptr));
    }
    if (auto* d = std::get_if<double>(&r)) return Generic(*d);
    if (auto* s = std::get_if<std::string>(&r)) {
        if (!unicode::validUTF8(*s)) return errs::New("az érték nem érvényes UTF-8 szöveg");
        return Generic(*s);
    }
    if (std::holds_alternative<Raw>(r)) return errs::New("literál (Raw) értéket csak az Insert és az Append fogad");
    return errs::Errorf("nem támogatott értéktípus: %s", v.typeName());
}

std::string renderFloat(double x) {
    if (std::isnan(x)) return ".nan";
    if (x > std::numeric_limits<double>::max()) return ".inf";
    if (x < -std::numeric_limits<double>::max()) return "-.inf";
    std::string s = errs::FormatFloat(x);
    // A bare 3 would be read back as an integer, so it becomes 3.0. A text with an exponent, such
    // as 1e+20, already reads as a float and stays as it is.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

errs::Result<std::string> render(const Generic& v, Style preferred) {
    // Only texts use the preferred style; numbers and booleans are written bare. Null and
    // timestamps end in the error below.
    if (auto* s = std::get_if<std::string>(&v)) return renderString(*s, preferred);
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* u = std::get_if<uint64_t>(&v)) return std::to_string(*u);
    if (auto* d = std::get_if<double>(&v)) return renderFloat(*d);
    if (auto* b = std::get_if<bool>(&v)) return std::string(*b ? "true" : "false");
    return errs::Errorf("nem támogatott értéktípus: %s",
                        std::holds_alternative<Timestamp>(v) ? "yamlsplice.Timestamp" : "<nil>");
}

errs::Result<std::string> renderString(std::string_view s, Style preferred) {
    if (!unicode::validUTF8(s)) return errs::New("az érték nem érvényes UTF-8 szöveg");
    std::vector<std::string> candidates;
    bool single = singleOK(s);
    // The preferred quoting comes first, then plain, single and double. Double quotes come last
    // because their escapes can express characters the other forms cannot. With Style::Plain, yes
    // is refused as plain and becomes 'yes', while a text with a line break fails singleOK too and
    // ends up double-quoted. A form listed twice only costs a second check.
    if (preferred == Style::DoubleQuoted) candidates.push_back(doubleQuote(s));
    if (preferred == Style::SingleQuoted && single) candidates.push_back(singleQuote(s));
    if (plainOK(s)) candidates.emplace_back(s);
    if (single) candidates.push_back(singleQuote(s));
    candidates.push_back(doubleQuote(s));
    for (const auto& c : candidates)
        if (roundTrips(c, s)) return c;
    return errs::New("az érték nem írható ki biztonságosan YAML-be");
}

bool plainOK(std::string_view s) {
    // An empty plain scalar would read as null, and a line break would not survive in one.
    if (s.empty() || s.find_first_of("\r\n") != std::string_view::npos) return false;
    if (!unicode::validUTF8(s)) return false;
    // The parser strips blanks around a plain scalar, so they would be lost.
    if (unicode::isSpace(firstRune(s)) || unicode::isSpace(lastRune(s))) return false;
    // libyaml's emitter knows no implicit types: the words and numbers that
    // YAML 1.1 readers would take for something else are ruled out here.
    if (oldBool(s) || sexagesimal(s)) return false;
    std::string out;
    if (!emitAlone(s, &out)) return false;
    // The emitter must give back s itself and one line break. For a: b it writes quotes, 7 bytes
    // instead of 5, so the plain form is refused; a text that it folds differs as well.
    if (out.size() != s.size() + 1 || out.compare(0, s.size(), s) != 0 || out.back() != '\n') return false;
    // This also rules out 123 or true, which the emitter leaves plain but which do not read back
    // as !!str.
    return roundTrips(s, s);
}

bool singleOK(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len = 1;
        char32_t cp = unicode::decodeRune(s, i, &len);
        i += len;
        if (cp == '\t' || cp == ' ') continue;
        // U+FFFD has a symbol category and would pass printable, so it is excluded by its number.
        // doubleQuote writes it as an escape.
        if (cp == 0xFFFD || !printable(cp)) return false;
    }
    return true;
}

std::string doubleQuote(std::string_view s) {
    std::string out = "\"";
    size_t i = 0;
    while (i < s.size()) {
        size_t len = 1;
        char32_t cp = unicode::decodeRune(s, i, &len);
        std::string_view raw = s.substr(i, len);
        i += len;
        switch (cp) {
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case ' ': out += ' '; continue;
            default: break;
        }
        if (cp != 0xFFFD && printable(cp)) {
            out.append(raw);
            continue;
        }
        char buf[16];
        if (cp < 0x100) std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
        else if (cp > 0xFFFF) std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(cp));
        else std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
        out += buf;
    }
    out += '"';
    return out;
}

bool roundTrips(std::string_view candidate, std::string_view s) {
    // The trailing comment shows whether the candidate ends where it should. For the text a #b
    // written plain, the parser stops at a, the values differ and the form is refused. The second
    // pass reads the candidate at the end of its line, without a comment.
    std::string withComment = "k: ";
    withComment.append(candidate).append("  # c\n");
    auto r = parseRoot(withComment);
    if (!r.ok()) return false;
    const Node* v = onlyValue(r.value());
    if (!v || v->tag() != "!!str" || v->value() != s) return false;
    std::string bare = "k: ";
    bare.append(candidate).append("\n");
    auto b = parseRoot(bare);
    if (!b.ok()) return false;
    const Node* bv = onlyValue(b.value());
    if (!bv || b.value().root->content()[0]->value() != "k") return false;
    return (bv->tag() == "!!null" ? std::string_view() : std::string_view(bv->value())) == s;
}

errs::Result<std::string> renderKey(std::string_view k) {
    auto r = renderString(k, Style::Plain);
    if (!r.ok()) return errs::Errorf("a kulcs nem írható ki: %s", k);
    // A form that works as a value can still fail as a key, for example because YAML limits an
    // implicit key to 1024 characters. The text is therefore parsed again in key position and must
    // give k back.
    std::string text = r.value() + ": x\n";
    auto p = parseRoot(text);
    if (!p.ok() || !p.value().root || !p.value().root->isMap() || p.value().root->content().size() != 2 ||
        !p.value().root->content()[0]->isScalar() || p.value().root->content()[0]->value() != k)
        return errs::Errorf("a kulcs nem írható ki: %s", k);
    return r;
}

bool sameValue(const Node* n, const Generic& v) {
    Generic g;
    // A null node or one that cannot be decoded counts as different, so callers go on to write the
    // new value.
    if (!n || !decodeScalar(*n, &g)) return false;
    return valuesEqual(g, v);
}

}  // namespace yamlsplice
