#include "tomlsplice/mlstring.h"

#include <vector>

namespace tomlsplice {
namespace {

constexpr auto npos = std::string_view::npos;

bool space(char c) { return c == ' ' || c == '\t'; }

// The length of the line break at p (LF or CR LF); 0 when there is none.
size_t breakAt(std::string_view s, size_t p) {
    if (p < s.size() && s[p] == '\n') return 1;
    if (p + 1 < s.size() && s[p] == '\r' && s[p + 1] == '\n') return 2;
    return 0;
}

// Where the white space ends that a backslash at p trims when it ends its
// line; npos when it does not.
size_t trimmedBy(std::string_view s, size_t p) {
    size_t q = p + 1;
    while (q < s.size() && space(s[q])) ++q;
    if (!breakAt(s, q)) return npos;
    while (q < s.size()) {
        if (space(s[q]))
            ++q;
        else if (size_t n = breakAt(s, q))
            q += n;
        else
            break;
    }
    return q;
}

size_t charCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// What of an old multi-line string decodes to nothing and is kept.
struct Frame {
    std::string lead;    // the line break after the opening quotes, or a line-ending backslash and what it trims
    std::string trail;   // a line-ending backslash before the closing quotes and what follows it
    std::string indent;  // what starts a wrapped line
    size_t width = 0;    // the widest wrapped line after its indentation; 0 when the old text is not wrapped
};

Frame frameOf(std::string_view inner, bool basic) {
    Frame f;
    size_t p = breakAt(inner, 0);
    if (basic && p < inner.size() && inner[p] == '\\')
        if (size_t e = trimmedBy(inner, p); e != npos) p = e;
    f.lead.assign(inner.substr(0, p));
    if (!basic) return f;
    size_t lineStart = p;
    size_t widest = 0;  // counted without the indentation
    bool wraps = false;
    for (size_t i = p; i < inner.size(); ++i) {
        if (inner[i] != '\\') continue;
        const size_t e = trimmedBy(inner, i);
        if (e == npos) {
            ++i;  // an escape: the next byte is never a backslash that ends a line
            continue;
        }
        if (e == inner.size()) {
            f.trail.assign(inner.substr(i));
            break;
        }
        wraps = true;
        widest = std::max(widest, charCount(inner.substr(lineStart, i - lineStart)));
        const size_t lastBreak = inner.substr(0, e).find_last_of('\n');
        f.indent.assign(inner.substr(lastBreak + 1, e - lastBreak - 1));
        lineStart = e;
        i = e - 1;
    }
    if (wraps) f.width = widest;
    return f;
}

// Every byte a literal multi-line string may hold, no ''' and no quote
// right before the closing ones.
bool literalFits(std::string_view text) {
    if (text.find("'''") != npos || (!text.empty() && text.back() == '\'')) return false;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F) return false;
    }
    return true;
}

std::string literal(const Frame& f, std::string_view text, std::string_view eol) {
    std::string out = "'''" + f.lead;
    // The line break right after the quotes is not content: one the text
    // starts with needs another in front.
    if (f.lead.empty() && !text.empty() && text[0] == '\n') out += eol;
    for (char c : text) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out + "'''";
}

// One character of the text as a basic multi-line string writes it.
std::string unit(std::string_view text, size_t i, std::string_view eol, bool escapeSpace) {
    static const char hex[] = "0123456789ABCDEF";
    const char c = text[i];
    auto u = static_cast<unsigned char>(c);
    switch (c) {
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case '\n': return escapeSpace ? "\\n" : std::string(eol);
    case '\t': return escapeSpace ? "\\t" : "\t";
    case ' ': return escapeSpace ? "\\u0020" : " ";
    default: break;
    }
    if (u < 0x20 || u == 0x7F) return std::string("\\u00") + hex[u >> 4] + hex[u & 15];
    return std::string(1, c);
}

std::string basic(const Frame& f, std::string_view text, std::string_view eol) {
    std::string out = "\"\"\"" + f.lead;
    // White space right after a line-ending backslash would be trimmed, and a
    // line break right after the quotes is not content: such a first
    // character is written as an escape.
    const bool trimming = f.lead.find('\\') != std::string::npos;
    size_t col = 0;  // characters on the line after its indentation
    int quotes = 0;  // quotes just written bare
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (f.width > 0 && i > 0 && text[i - 1] == ' ' && !space(c) && c != '\n' && col > 0) {
            size_t word = 0;
            for (size_t j = i; j < text.size() && text[j] != ' ' && text[j] != '\n'; ++j)
                if ((static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) ++word;
            if (col + word > f.width) {
                out += "\\";
                out += eol;
                out += f.indent;
                col = 0;
            }
        }
        if (c == '"') {
            // Three in a row, or one against the closing quotes, would end the string.
            const bool escape = quotes == 2 || (i + 1 == text.size() && f.trail.empty());
            out += escape ? "\\\"" : "\"";
            quotes = escape ? 0 : quotes + 1;
            ++col;
            continue;
        }
        quotes = 0;
        const bool escapeFirst = i == 0 && (trimming || (f.lead.empty() && c == '\n'));
        out += unit(text, i, eol, escapeFirst);
        if (c == '\n' && !escapeFirst)
            col = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++col;
    }
    return out + f.trail + "\"\"\"";
}

}  // namespace

std::string renderMultiline(std::string_view raw, std::string_view text, std::string_view eol, bool* changedForm) {
    const bool basicForm = raw[0] == '"';
    const Frame f = frameOf(raw.substr(3, raw.size() - 6), basicForm);
    *changedForm = false;
    if (basicForm) return basic(f, text, eol);
    if (literalFits(text)) return literal(f, text, eol);
    *changedForm = true;
    return basic(f, text, eol);
}

}  // namespace tomlsplice
