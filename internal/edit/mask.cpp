/*
 * Decides whether a write touches secret values and blanks the diff lines that could show one.
 * RedactedDiff reads the leaves of the old and the new content, and from them derives the lines
 * that secret leaves occupy and a matcher for their values in the spellings a file may use. A line
 * is hidden by its number, by a secret-looking word in it or by a matching value; URL passwords
 * are masked in the others. When either content can't be read, the answer leans to hiding:
 * Sensitive says true and RedactedDiff is not ok.
 */
#include "edit/mask.h"

#include <nlohmann/json.hpp>

#include "edit/resolve.h"
#include "edit/secret.h"
#include "edit/userinfo.h"
#include "unicode/utf8.h"

namespace edit {

namespace {

void addForm(std::vector<std::string>& forms, std::string form) {
    // An empty needle would be found in every line and hide the whole diff.
    if (form.empty()) return;
    for (const auto& f : forms)
        if (f == form) return;
    forms.push_back(std::move(form));
}

// The escapes of YAML double-quoted strings with one character of their own.
char32_t yamlEscape(char c, bool* ok) {
    *ok = true;
    // \0 yields the character 0, so success is told by ok and not by the returned value.
    switch (c) {
        case '0': return 0;
        case 'a': return 0x07;
        case 'b': return 0x08;
        case 't':
        case '\t': return '\t';
        case 'n': return '\n';
        case 'v': return 0x0B;
        case 'f': return 0x0C;
        case 'r': return '\r';
        case 'e': return 0x1B;
        case ' ': return ' ';
        case '"': return '"';
        case '/': return '/';
        case '\\': return '\\';
        case 'N': return 0x85;
        case '_': return 0xA0;
        case 'L': return 0x2028;
        case 'P': return 0x2029;
        default: *ok = false; return 0;
    }
}

// The double-quoted strings of a line (backslash escapes inside), left to
// right, not overlapping.
std::vector<std::string_view> quotedStrings(std::string_view line) {
    // The views keep their quotes, since the JSON parser in match needs them: a: "x", b: "y" gives
    // "x" and "y" with quotes. An unclosed quote ends the search, and what follows it is not
    // returned.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t open = line.find('"', i);
        if (open == std::string_view::npos) break;
        size_t j = open + 1;
        bool closed = false;
        while (j < line.size()) {
            if (line[j] == '\\') {
                // A backslash as the last character has nothing to escape, so the string can't be
                // closed on this line.
                if (j + 1 >= line.size()) break;
                j += 2;
                continue;
            }
            if (line[j] == '"') {
                closed = true;
                break;
            }
            ++j;
        }
        if (!closed) break;
        out.push_back(line.substr(open, j + 1 - open));
        i = j + 1;
    }
    return out;
}

// The leaves of the result's new content: from the model the proof built,
// or parsed here when there is none. Null when the content cannot be read.
class newLeaves {
public:
    // leaves_ points either into the result's model or at own_, so r must outlive this object, and
    // the object must not be copied or moved: the copy would still point at the first one's own_.
    newLeaves(const Doc& d, const Result& r) {
        if (r.after) {
            const auto& l = r.after->Leaves();
            // When the model's leaves are an error, leaves_ stays null and the content is not
            // parsed a second time.
            if (l.ok()) leaves_ = &l.value();
            return;
        }
        auto parsed = d.backend->Leaves(r.Out);
        if (!parsed.ok()) return;
        own_ = std::move(parsed.value());
        leaves_ = &own_;
    }
    const std::vector<Entry>* get() const { return leaves_; }

private:
    std::vector<Entry> own_;
    const std::vector<Entry>* leaves_ = nullptr;
};

// The lines of the leaves whose values hold a password in a URL.
struct urlPasswordLines {
    std::set<editkit::LineNo> lines;
    // Notes the lines, and hands the passwords to the matcher.
    void add(const std::vector<Entry>& leaves, secretMatcher* passwords) {
        for (const auto& e : leaves) {
            auto found = urlPasswords(e.Value);
            if (found.empty()) continue;
            // max keeps at least the starting line when an editor gives no later EndLine.
            for (editkit::LineNo l = e.Line; l <= std::max(e.Line, e.EndLine); ++l) lines.insert(l);
            for (const auto& p : found) passwords->add(p);
        }
    }
};

bool containsAny(std::string_view text, const std::vector<std::string>& needles) {
    for (const auto& n : needles)
        if (text.find(n) != std::string_view::npos) return true;
    return false;
}

}  // namespace

// The checks run from cheap to dear: the path's own name, the new list element, the old leaves
// below the target and, only for a changed content, the new ones. Whatever can't be read counts as
// sensitive.
bool Sensitive(const Doc& d, const Result& r) {
    const KeyPath& target = r.target.Path;
    if (IsSecret(target)) return true;
    if (r.Elem && IsSecret(*r.Elem)) return true;
    // Catches a write to a parent: its old value would show every secret leaf below it.
    auto below = List(d, target);
    if (!below.ok()) return true;
    for (const auto& e : below.value())
        if (IsSecretLeaf(e)) return true;
    // The content is the same, so the leaves checked above are also the new ones.
    if (!r.Changed) return false;
    newLeaves after(d, r);
    if (!after.get()) return true;
    for (const auto& e : *after.get())
        if (hasPrefix(d, e.Path, target) && IsSecretLeaf(e)) return true;
    return false;
}

// Returns line numbers that fit only the content the leaves came from, so the old and the new side
// each need their own set.
std::set<editkit::LineNo> secretLines(const std::vector<Entry>& leaves, editkit::LineNo lineCount) {
    std::set<editkit::LineNo> lines;
    for (size_t i = 0; i < leaves.size(); ++i) {
        const Entry& e = leaves[i];
        if (!IsSecretLeaf(e)) continue;
        for (editkit::LineNo l = e.Line; l <= std::max(e.Line, e.EndLine); ++l) lines.insert(l);
        // A value with a line break also takes the lines up to the next leaf,
        // whatever its editor says of its end.
        if (e.Value.find_first_of("\r\n") == std::string::npos) continue;
        // With no later leaf the value may run to the end of the file.
        editkit::LineNo last = lineCount;
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            if (leaves[j].Line > e.Line) {
                last = leaves[j].Line - 1;
                break;
            }
        }
        for (editkit::LineNo l = e.Line + 1; l <= last; ++l) lines.insert(l);
    }
    return lines;
}

// Judges the text alone, so it also works for lines that are no leaf, such as comments. Words are
// runs of letters, digits, _ and -, which keeps db_password in one piece.
bool secretText(std::string_view line) {
    size_t i = 0;
    std::string token;
    // Judges the collected word and clears it, so each word is tested once; an empty one is never
    // secret.
    auto flush = [&]() {
        bool secret = !token.empty() && secretSegment(token);
        token.clear();
        return secret;
    };
    while (i < line.size()) {
        size_t n;
        char32_t cp = unicode::decodeRune(line, i, &n);
        // A one-byte U+FFFD is a byte that did not decode; a real one takes three bytes in UTF-8.
        bool invalid = cp == 0xFFFD && n == 1;
        if (!invalid && (unicode::isLetter(cp) || unicode::isDigit(cp) || cp == '_' || cp == '-')) {
            token.append(line.substr(i, n));
        } else if (flush()) {
            return true;
        }
        i += n;
    }
    // A word that runs to the end of the line has no separator after it to trigger the test.
    return flush();
}

std::string jsonEscaped(std::string_view value, bool html) {
    std::string out;
    out.reserve(value.size());
    size_t i = 0;
    while (i < value.size()) {
        size_t n;
        char32_t cp = unicode::decodeRune(value, i, &n);
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0x2028: out += "\\u2028"; break;
            case 0x2029: out += "\\u2029"; break;
            default:
                if (cp < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[cp >> 4];
                    out += hex[cp & 0xF];
                } else if (html && cp == '<') {
                    out += "\\u003c";
                } else if (html && cp == '>') {
                    out += "\\u003e";
                } else if (html && cp == '&') {
                    out += "\\u0026";
                } else {
                    // Invalid bytes become the replacement character, as an
                    // encoder writes them.
                    unicode::appendRune(out, cp);
                }
        }
        i += n;
    }
    return out;
}

// Takes the text between the quotes. On false, out may hold the part decoded so far and must not
// be used.
bool unescapeQuoted(std::string_view text, std::string* out) {
    out->clear();
    if (text.find('\\') == std::string_view::npos) {
        out->assign(text);
        return true;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i >= text.size()) return false;
        char c = text[i];
        int digits = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
        if (digits == 0) {
            bool ok;
            char32_t r = yamlEscape(c, &ok);
            if (!ok) return false;
            unicode::appendRune(*out, r);
            continue;
        }
        // The last digit is at i + digits, so that index must exist: in \x41 the x is at 1 and the
        // last digit at 3, with a length of 4.
        if (i + static_cast<size_t>(digits) >= text.size()) return false;
        uint32_t v = 0;
        for (int k = 1; k <= digits; ++k) {
            char h = text[i + static_cast<size_t>(k)];
            int d = (h >= '0' && h <= '9')   ? h - '0'
                    : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                    : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        unicode::appendRune(*out, static_cast<char32_t>(v));
        // Stops on the last digit; the loop's own ++i steps past it.
        i += static_cast<size_t>(digits);
    }
    return true;
}

// The lists are read only during construction; the values are copied, so the leaves need not
// outlive the matcher.
secretMatcher::secretMatcher(const std::vector<const std::vector<Entry>*>& leafLists) {
    for (const auto* list : leafLists)
        for (const auto& e : *list)
            if (IsSecretLeaf(e)) add(e.Value);
}

// values keeps the plain text for comparing with decoded strings; forms collects the spellings to
// look for in a raw line: plain, JSON with and without the html escapes, quoteValue's, and YAML
// single-quoted.
void secretMatcher::add(const std::string& value) {
    if (value.empty()) return;
    values.push_back(value);
    addForm(forms, value);
    addForm(forms, jsonEscaped(value, false));
    addForm(forms, jsonEscaped(value, true));
    std::string quoted = quoteValue(value);
    // The outer quotes are cut off so that the form also matches inside a longer string.
    addForm(forms, quoted.substr(1, quoted.size() - 2));
    std::string single;
    // A single-quoted YAML string doubles its quote: it's is written it''s.
    for (char c : value) single += c == '\'' ? std::string("''") : std::string(1, c);
    addForm(forms, single);
    size_t start = 0;
    // Diff lines are compared one at a time, so a multi-line value is also searched for line by
    // line, without its indentation or CR. Blank lines are dropped by addForm.
    while (start <= value.size()) {
        size_t lf = value.find('\n', start);
        std::string_view line =
            std::string_view(value).substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        addForm(forms, std::string(unicode::trimSpace(line)));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
}

// The raw spellings are tried first; then each quoted string is decoded, which finds a value
// whatever mix of escapes it is written with.
bool secretMatcher::match(std::string_view line) const {
    if (values.empty()) return false;
    if (containsAny(line, forms)) return true;
    for (std::string_view q : quotedStrings(line)) {
        // With false as the third argument the parser does not throw but returns a discarded
        // value, for which is_string is false.
        auto decoded = nlohmann::json::parse(q, nullptr, false);
        if (decoded.is_string() && containsAny(decoded.get<std::string>(), values)) return true;
        std::string inside;
        // Covers the escapes JSON does not have, such as \x41 for A.
        if (unescapeQuoted(q.substr(1, q.size() - 2), &inside) && containsAny(inside, values)) return true;
    }
    return false;
}

RedactedLines RedactedDiff(const Doc& d, const Result& r) {
    newLeaves after(d, r);
    auto before = d.Leaves();
    // The default RedactedLines has ok false, which tells the caller to show no diff.
    if (!after.get() || !before.ok()) return {};
    const auto oldSecret = secretLines(before.value(), static_cast<editkit::LineNo>(splitLines(d.Data).size()));
    const auto newSecret = secretLines(*after.get(), static_cast<editkit::LineNo>(splitLines(r.Out).size()));
    // Built from both sides, so a secret value is also recognised where the other side shows it
    // under a harmless key.
    const secretMatcher m({&before.value(), after.get()});
    urlPasswordLines oldURLs, newURLs;
    secretMatcher passwords;
    oldURLs.add(before.value(), &passwords);
    newURLs.add(*after.get(), &passwords);
    RedactedLines out{DiffOf(d, r), true};
    for (auto& l : out.Lines) {
        const bool added = l.Sign == '+';
        // Line numbers count in the new content for + and in the old one for -, so the set must
        // follow the sign.
        const auto& own = added ? newSecret : oldSecret;
        if (own.count(l.Line) || secretText(l.Text) || m.match(l.Text)) {
            l.Text = kSecretLineMask;
            continue;
        }
        // Must come before the password test below: unmasked, every line with a plain URL password
        // would match and be hidden whole. The test is limited to lines of leaves with such a
        // password, so a short one that is also an ordinary word does not hide lines elsewhere.
        l.Text = MaskURLPasswords(l.Text);
        // A password the line still shows, in a spelling the URL reading
        // does not follow (escapes), hides the whole line.
        if ((added ? newURLs : oldURLs).lines.count(l.Line) && passwords.match(l.Text)) l.Text = kSecretLineMask;
    }
    return out;
}

}  // namespace edit
