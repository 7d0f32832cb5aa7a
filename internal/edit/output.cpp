/*
 * Turns contents, keys and values into the text a user sees. Two contents are cut into lines by
 * splitLines, compared by Diff and printed by FormatDiff. Listings go through FormatEntries, which
 * takes each row from DisplayKey and DisplayValue and aligns the columns by characters, not bytes.
 * With masking on, a value is hidden before it is quoted, and quoting keeps control characters
 * from breaking a row.
 */
#include "edit/output.h"

#include "edit/secret.h"
#include "edit/userinfo.h"
#include "unicode/utf8.h"

namespace edit {

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

size_t charCount(std::string_view s) {
    size_t n = 0, i = 0;
    while (i < s.size()) {
        size_t len;
        unicode::decodeRune(s, i, &len);
        i += len;
        ++n;
    }
    return n;
}

// Control characters (below U+0020, U+007F to U+009F) and the separators U+2028 and U+2029 count;
// invalid UTF-8 alone does not.
bool needsQuoting(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len;
        char32_t cp = unicode::decodeRune(s, i, &len);
        bool invalid = cp == 0xFFFD && len == 1 && static_cast<unsigned char>(s[i]) >= 0x80;
        if (!invalid && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)) return true;
        i += len;
    }
    return false;
}

}  // namespace

// The views point into content, which must outlive them. "a\r\nb\n" gives a and b, "\n" gives one
// empty line, and empty content or a lone byte-order mark gives none.
std::vector<std::string_view> splitLines(std::string_view content) {
    if (content.substr(0, 3) == bom) content.remove_prefix(3);
    std::vector<std::string_view> lines;
    if (content.empty()) return lines;
    if (content.back() == '\n') content.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        size_t nl = content.find('\n', start);
        std::string_view line = content.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Without the carriage return, CRLF and LF lines compare equal, so a change of line
        // endings alone yields an empty diff.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// For a, b, c against a, x, c the result is -2 b and +2 x. Unchanged lines between two distant
// edits fall inside the block and appear on both sides.
std::vector<DiffLine> Diff(std::string_view oldContent, std::string_view newContent) {
    auto a = splitLines(oldContent);
    auto b = splitLines(newContent);
    size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
    // The tail may not reach into the head already matched. For "a" against "a", "a" the head
    // takes one line, the tail none, and +2 a remains.
    size_t s = 0;
    while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    std::vector<DiffLine> out;
    for (size_t i = p; i < a.size() - s; ++i) out.push_back({'-', static_cast<int>(i + 1), std::string(a[i])});
    for (size_t j = p; j < b.size() - s; ++j) out.push_back({'+', static_cast<int>(j + 1), std::string(b[j])});
    return out;
}

std::vector<DiffLine> DiffOf(const Doc& d, const Result& r) {
    if (d.model->encoding()) return Diff(d.model->text(d.Data), d.model->text(r.Out));
    return Diff(d.Data, r.Out);
}

std::string FormatDiff(const std::vector<DiffLine>& lines) {
    std::string out;
    for (const auto& l : lines) out += errs::Sprintf("%c%d: %s\n", l.Sign, l.Line, l.Text);
    return out;
}

// The quoting rules are Go's strconv.Quote: named escapes, \xNN for other
// control bytes and invalid UTF-8, \uNNNN or \UNNNNNNNN for other characters
// that are not printable.
std::string quoteValue(std::string_view s) { return errs::Quote(s); }

std::string Printable(std::string_view value) {
    if (!needsQuoting(value)) return std::string(value);
    return quoteValue(value);
}

std::string DisplayKey(const KeyPath& path) {
    bool plain = true;
    for (const auto& seg : path) plain = plain && !needsQuoting(seg);
    if (plain) return JoinKey(path);
    std::string out;
    for (const auto& seg : path) {
        if (!out.empty()) out += '.';
        // JoinKey on the single segment keeps the key syntax that a fully plain path would show.
        out += needsQuoting(seg) ? quoteValue(seg) : JoinKey({seg});
    }
    return out;
}

std::string shownValue(std::string_view value, bool mask) {
    if (!mask) return Printable(value);
    // Passwords are masked in the raw value, before escapes could change its text.
    return Printable(MaskURLPasswords(value));
}

std::string DisplayValue(const KeyPath& path, std::string_view value, int, std::string_view, bool mask) {
    if (mask && IsSecret(path) && !value.empty()) return "***";
    return shownValue(value, mask);
}

std::string DisplayValue(const Entry& leaf, bool mask) {
    // An empty secret stays visible as empty. Unlike the path overload, this one also hides leaves
    // marked as aliases of a secret.
    if (mask && IsSecretLeaf(leaf) && !leaf.Value.empty()) return "***";
    return shownValue(leaf.Value, mask);
}

std::string pad(std::string_view text, size_t width) {
    std::string out(text);
    size_t n = charCount(text);
    if (n < width) out.append(width - n, ' ');
    return out;
}

std::string FormatEntries(const std::vector<Entry>& entries, bool mask) {
    std::vector<std::string> keys, values;
    keys.reserve(entries.size());
    values.reserve(entries.size());
    size_t keyWidth = 0, valueWidth = 0;
    for (const auto& e : entries) {
        keys.push_back(DisplayKey(e.Path));
        values.push_back(DisplayValue(e, mask));
        keyWidth = std::max(keyWidth, charCount(keys.back()));
        size_t vw = charCount(values.back());
        // Values over 40 characters do not widen the column: with widths 5 and 60 it stays 5, and
        // the long value is printed whole.
        if (vw <= 40) valueWidth = std::max(valueWidth, vw);
    }
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        out += pad(keys[i], keyWidth);
        out += "  ";
        out += pad(values[i], valueWidth);
        out += errs::Sprintf("  %d. sor\n", entries[i].Line);
    }
    return out;
}

}  // namespace edit
