#include "yamlsplice/blockscalar.h"

#include <optional>
#include <string>
#include <vector>

#include "yamlsplice/errors.h"
#include "yamlsplice/render.h"

namespace yamlsplice {

namespace {

bool isDigit1to9(char c) { return c >= '1' && c <= '9'; }

// The offset in the line where a node's own text begins, past an anchor or a
// tag written before it; -1 when the node cannot be located.
long textStart(std::string_view line, const Node* n) {
    long at = runeColToByte(line, n->column() - 1);
    if (at < 0) return -1;
    auto i = static_cast<size_t>(at);
    while (i < line.size() && (line[i] == '&' || line[i] == '!')) {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    }
    return static_cast<long>(i);
}

// A line that ends a text: the lines of a block scalar must be indented
// past it; a line of only blanks never ends one.
bool endsBlock(std::string_view text, long contentIndent) {
    return contentIndent == 0 || indentOf(text) < contentIndent;
}

}  // namespace

long parentIndentOf(const Doc& d, const Node* key, const Node* value) {
    if (key != value) return key->column() - 1;
    // A list element: the dash just before it on its line.
    const std::optional<Line> l = d.lineOf(value->line);
    if (!l) return -1;
    long at = runeColToByte(l->text, value->column() - 1);
    if (at <= 0) return -1;
    auto i = static_cast<size_t>(at);
    while (i > 0 && (l->text[i - 1] == ' ' || l->text[i - 1] == '\t')) --i;
    if (i == 0 || l->text[i - 1] != '-') return -1;
    return static_cast<long>(i - 1);
}

bool blockScalarAt(const Doc& d, const Node* n, long parentIndent, BlockScalar* out) {
    if (!n->isBlockScalar() || parentIndent < 0) return false;
    const std::optional<Line> l = d.lineOf(n->line);
    if (!l) return false;
    long at = textStart(l->text, n);
    if (at < 0 || static_cast<size_t>(at) >= l->text.size()) return false;
    std::string_view t = l->text;
    auto i = static_cast<size_t>(at);
    if (t[i] != (n->literal ? '|' : '>')) return false;
    BlockScalar b;
    b.indicator = l->start + i;
    b.headerLine = n->line - 1;
    b.parentIndent = parentIndent;
    for (++i; i < t.size(); ++i) {
        if ((t[i] == '-' || t[i] == '+') && !b.chomp) b.chomp = t[i];
        else if (isDigit1to9(t[i]) && !b.explicitIndent) b.explicitIndent = t[i] - '0';
        else break;
    }
    if (i < t.size() && t[i] != ' ' && t[i] != '\t') return false;
    b.headerEnd = l->start + i;

    const long count = static_cast<long>(d.lines.size());
    if (b.explicitIndent) {
        b.contentIndent = parentIndent + b.explicitIndent;
    } else {
        for (long k = b.headerLine + 1; k < count; ++k) {
            std::string_view text = d.lines[static_cast<size_t>(k)].text;
            if (isBlank(text)) continue;
            if (indentOf(text) > parentIndent) b.contentIndent = indentOf(text);
            break;
        }
    }
    b.lastContent = b.headerLine;
    for (long k = b.headerLine + 1; k < count; ++k) {
        std::string_view text = d.lines[static_cast<size_t>(k)].text;
        if (isBlank(text)) continue;
        if (endsBlock(text, b.contentIndent)) break;
        b.lastContent = k;
    }
    b.lastBlank = b.lastContent;
    while (b.lastBlank + 1 < count && isBlank(d.lines[static_cast<size_t>(b.lastBlank) + 1].text)) ++b.lastBlank;
    *out = b;
    return true;
}

bool wholeScalarSpan(const Doc& d, const Node* n, Span* out) {
    if (scalarSpan(d, n, out)) return true;
    if (n->isBlockScalar() || n->lastLine() == n->line) return false;
    const size_t start = d.offsetOf(n);
    const std::optional<Line> last = d.lineOf(n->lastLine());
    if (start == std::string_view::npos || !last || last->start <= start) return false;
    std::string_view body = d.body;
    size_t end = std::string_view::npos;
    if (n->doubleQuoted || n->singleQuoted) {
        const char quote = n->doubleQuoted ? '"' : '\'';
        for (size_t i = start + 1; i < body.size(); ++i) {
            if (n->doubleQuoted && body[i] == '\\') {
                ++i;
                continue;
            }
            if (body[i] != quote) continue;
            if (n->singleQuoted && i + 1 < body.size() && body[i + 1] == '\'') {
                ++i;
                continue;
            }
            end = i + 1;
            break;
        }
    } else {
        std::string_view t = last->text;
        size_t len = t.size();
        for (size_t i = 1; i < t.size(); ++i) {
            if (t[i] == '#' && (t[i - 1] == ' ' || t[i - 1] == '\t')) {
                len = i;
                break;
            }
        }
        while (len > 0 && (t[len - 1] == ' ' || t[len - 1] == '\t')) --len;
        end = last->start + len;
    }
    // The text must end on the line where the parser saw it end.
    if (end == std::string_view::npos || end <= last->start || end > last->start + last->text.size()) return false;
    if (!spanReadsAs(body.substr(start, end - start), n)) return false;
    out->start = start;
    out->end = end;
    return true;
}

long valueLastLine(const Doc& d, const Node* key, const Node* value) {
    if (!value->isScalar()) return -1;
    if (value->isEmptyValue()) return key->line - 1;
    if (value->isBlockScalar()) {
        BlockScalar b;
        return blockScalarAt(d, value, parentIndentOf(d, key, value), &b) ? b.lastLine() : -1;
    }
    Span span;
    return wholeScalarSpan(d, value, &span) ? value->lastLine() - 1 : -1;
}

long tailLastLine(const Doc& d, const Node* container) {
    const Node* n = container;
    const Node* key = nullptr;
    for (int depth = 0; depth <= maxDepth && n; ++depth) {
        if ((n->isMap() || n->isSeq()) && n->flow) return n->lastLine() - 1;
        if (n->isMap() && !n->content().empty()) {
            key = n->content()[n->content().size() - 2];
            n = n->content().back();
            continue;
        }
        if (n->isSeq() && !n->content().empty()) {
            n = n->content().back();
            key = n;
            continue;
        }
        break;
    }
    if (!n || !key) return -1;
    BlockScalar b;
    if (blockScalarAt(d, n, parentIndentOf(d, key, n), &b) && b.chomp != '-' &&
        !d.lines[static_cast<size_t>(b.lastLine())].hasNL)
        return -1;  // the break before a new line would become its last character
    if (n->isScalar()) return valueLastLine(d, key, n);
    return n->line - 1;
}

namespace {

// A block scalar's new text: the header (indicator, indentation and chomping
// indicators) and the content lines without their indentation.
struct BlockText {
    std::string header;
    std::vector<std::string_view> lines;
    long indent = 0;     // of the content lines
    int keptBreaks = 0;  // empty lines after the last line (keep chomping)
};

// A line the folding of > joins to its neighbour: not empty, not more indented.
bool foldable(std::string_view line) { return !line.empty() && line[0] != ' ' && line[0] != '\t'; }

// Whether the text written alone under a key reads back as s in the same style.
bool readsBack(const BlockText& w, const Node* old, std::string_view s) {
    std::string text = "k: " + w.header + "\n";
    const std::string pad(static_cast<size_t>(w.indent), ' ');
    for (std::string_view line : w.lines) {
        if (!line.empty()) text += pad;
        text.append(line);
        text += '\n';
    }
    text.append(static_cast<size_t>(w.keptBreaks), '\n');
    auto r = parseRoot(text);
    if (!r.ok() || !r.value().root || r.value().root->content().size() != 2) return false;
    const Node* v = r.value().root->content()[1];
    return v->isScalar() && v->literal == old->literal && v->folded == old->folded && v->tag() == "!!str" &&
           v->value() == s;
}

// s written in the style of the block b; none when the block style cannot
// hold it (control characters, a line break other than LF, nothing but line
// breaks, an indentation the indicator cannot express).
std::optional<BlockText> asBlock(const BlockScalar& b, const Node* old, std::string_view oldHeader,
                                 std::string_view s, int unit) {
    size_t keep = 0;
    while (keep < s.size() && s[s.size() - 1 - keep] == '\n') ++keep;
    std::string_view body = s.substr(0, s.size() - keep);
    if (body.empty()) return std::nullopt;
    std::vector<std::string_view> lines;
    for (size_t from = 0;;) {
        size_t nl = body.find('\n', from);
        lines.push_back(body.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    for (std::string_view line : lines)
        if (!singleOK(line)) return std::nullopt;

    BlockText w;
    const long relative = b.explicitIndent ? b.explicitIndent
                          : b.contentIndent > b.parentIndent ? b.contentIndent - b.parentIndent
                                                             : unit;
    w.indent = b.parentIndent + relative;
    int indicator = b.explicitIndent;
    for (std::string_view line : lines) {
        if (line.empty()) continue;
        // Leading blanks of the first line would be read as indentation.
        if (!indicator && (line[0] == ' ' || line[0] == '\t')) indicator = static_cast<int>(relative);
        break;
    }
    if (indicator > 9) return std::nullopt;

    if (old->folded) {
        // A single break between two foldable lines reads as a space: one
        // empty line more keeps each break.
        std::string_view prev;
        for (std::string_view line : lines) {
            if (!line.empty() && foldable(prev) && foldable(line)) w.lines.emplace_back();
            w.lines.push_back(line);
            if (!line.empty()) prev = line;
        }
    } else {
        w.lines = std::move(lines);
    }

    const char chomp = keep == 0 ? '-' : keep == 1 ? 0 : '+';
    w.keptBreaks = keep > 1 ? static_cast<int>(keep - 1) : 0;
    // The indicators in the order the old header wrote them.
    const bool digitFirst = oldHeader.size() > 1 && isDigit1to9(oldHeader[1]);
    w.header = std::string(1, oldHeader[0]);
    std::string digit = indicator ? std::string(1, static_cast<char>('0' + indicator)) : std::string();
    std::string chompText = chomp ? std::string(1, chomp) : std::string();
    w.header += digitFirst ? digit + chompText : chompText + digit;
    if (!readsBack(w, old, s)) return std::nullopt;
    return w;
}

// The header with another chomping indicator.
std::string withChomp(std::string_view header, char chomp) {
    std::string out;
    for (char c : header)
        if (c != '-' && c != '+') out += c;
    if (chomp) out.insert(out.begin() + 1, chomp);
    return out;
}

}  // namespace

errs::Result<Edit> replaceBlockScalar(const Doc& d, std::string_view label, const Node* key, const Node* value,
                                      const Generic& v) {
    BlockScalar b;
    if (!blockScalarAt(d, value, parentIndentOf(d, key, value), &b))
        return errs::Errorf("%w: %s: többsoros blokk-skalár (| vagy >)", ErrUnsupported, location(label, key->line));
    const Line headerLine = d.lines[static_cast<size_t>(b.headerLine)];
    std::string_view oldHeader = d.body.substr(b.indicator, b.headerEnd - b.indicator);
    std::string_view rest = d.body.substr(b.headerEnd, headerLine.start + headerLine.text.size() - b.headerEnd);

    const auto* s = std::get_if<std::string>(&v);
    std::optional<BlockText> w;
    if (s && s->find('\n') != std::string::npos) w = asBlock(b, value, oldHeader, *s, d.unit);
    // A kept block's trailing blank lines are its text; a new kept block takes
    // in the blank lines that follow, so that it ends with exactly its breaks.
    const bool keeps = b.chomp == '+' || (w && w->keptBreaks > 0);
    const Line last = d.lines[static_cast<size_t>(keeps ? b.lastBlank : b.lastContent)];
    const std::string eolAtEnd = last.hasNL ? d.eol : std::string();

    if (!w) {
        // On the key's line, as any scalar; double-quoted when a text with a
        // line break does not fit the block.
        const bool multiLine = s && s->find('\n') != std::string::npos;
        auto text = render(v, multiLine ? Style::DoubleQuoted : Style::Plain);
        if (!text.ok()) return errs::Errorf("%s: %w", label, text.error());
        return Edit{b.indicator, last.full, text.value() + std::string(rest) + eolAtEnd};
    }

    std::string header = w->header;
    const bool stripped = w->keptBreaks == 0 && s->back() != '\n';
    // At the end of a text without a final break no chomping adds a break:
    // the old indicator stays.
    if (stripped && !last.hasNL) header = withChomp(header, b.chomp);
    std::string out = header + std::string(rest) + d.eol;
    const std::string pad(static_cast<size_t>(w->indent), ' ');
    for (size_t i = 0; i < w->lines.size(); ++i) {
        if (!w->lines[i].empty()) out += pad;
        out.append(w->lines[i]);
        if (i + 1 < w->lines.size() || !stripped || last.hasNL) out += d.eol;
    }
    for (int i = 0; i < w->keptBreaks; ++i) out += d.eol;
    return Edit{b.indicator, last.full, std::move(out)};
}

}  // namespace yamlsplice
