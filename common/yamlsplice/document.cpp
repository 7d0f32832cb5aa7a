/*
 * Turns the text of a YAML file into a Doc on which splices can be planned. parse cuts off the
 * byte-order mark, has parseRoot read the tree, and only then derives the line break, the line
 * table and the indentation steps from the body and the tree. nextBreak defines what ends a line,
 * both when the table is built and when a line is looked up in it. A node's line and column become
 * a body offset in offsetOf, through that table and runeColToByte. Nothing here copies the body:
 * the table and the lines it hands out are views into the caller's text.
 */
#include "yamlsplice/document.h"

#include <algorithm>
#include <cstring>

#include "editkit/splice.h"
#include "unicode/utf8.h"
#include "yamlsplice/errors.h"

namespace yamlsplice {

std::string Doc::apply(size_t start, size_t end, std::string_view repl) const {
    return editkit::Apply(bom, body, start, end, repl);
}

std::optional<Line> Doc::lineOf(int line) const {
    // Node lines count from 1, so 0 has to be refused before the subtraction below, which would
    // wrap around.
    if (line < 1 || static_cast<size_t>(line) > lines.size()) return std::nullopt;
    return lines[static_cast<size_t>(line) - 1];
}

// The column counts characters, not bytes, so it is walked along the line's text. A null node, a
// line outside the table and a column past the line's end give npos.
size_t Doc::offsetOf(const Node* n) const {
    const std::optional<Line> l = n ? lineOf(n->line) : std::nullopt;
    if (!l) return std::string_view::npos;
    long d = runeColToByte(l->text, n->column() - 1);
    if (d < 0) return std::string_view::npos;
    return l->start + static_cast<size_t>(d);
}

std::optional<std::pair<size_t, size_t>> nextBreak(std::string_view s, size_t pos) {
    for (size_t i = pos; i < s.size(); ++i) {
        // Unsigned, because the test below relies on wrap-around: 0x0E to 0xC1 become 0 to 0xB3
        // and are passed over, while '\n' (0x0A) becomes 0xFC and goes on to the checks.
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Most bytes are neither a control character nor the lead byte of a
        // break: one comparison passes them.
        if (static_cast<unsigned char>(c - 0x0E) < 0xC2 - 0x0E) continue;
        if (c == '\n') return std::make_pair(i, size_t{1});
        // CR LF is one break of two bytes; counting it as two would shift every later line number.
        if (c == '\r') return std::make_pair(i, size_t{i + 1 < s.size() && s[i + 1] == '\n' ? 2u : 1u});
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85)
            return std::make_pair(i, size_t{2});
        if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9))
            return std::make_pair(i, size_t{3});
    }
    return std::nullopt;
}

namespace {

// Whether every line break of the body is a line feed: no CR, NEL, LS or PS,
// so that the line starts can be found with memchr alone.
bool onlyLineFeeds(std::string_view body) {
    if (std::memchr(body.data(), '\r', body.size())) return false;
    // NEL is C2 85, LS and PS are E2 80 A8 and E2 80 A9.
    for (const char lead : {'\xC2', '\xE2'}) {
        size_t at = 0;
        while (const void* hit = std::memchr(body.data() + at, lead, body.size() - at)) {
            at = static_cast<size_t>(static_cast<const char*>(hit) - body.data());
            // Three bytes hold the longest break. Only a break at offset 0 starts with this lead
            // byte: for C2 A0 0A the hit is the LF at offset 2, which does not matter here.
            const auto br = nextBreak(body.substr(at, 3));
            if (br && br->first == 0) return false;
            ++at;
        }
    }
    return true;
}

// The number of line feeds in the body.
size_t countLineFeeds(std::string_view body) {
    size_t n = 0;
    for (size_t at = 0; const void* nl = std::memchr(body.data() + at, '\n', body.size() - at); ++n)
        at = static_cast<size_t>(static_cast<const char*>(nl) - body.data()) + 1;
    return n;
}

}  // namespace

Lines::Lines(std::string_view body) : body_(body), wide_(body.size() > UINT32_MAX) {
    const bool lf = onlyLineFeeds(body);
    // Sized once (LFs are the common break).
    const size_t blocks = countLineFeeds(body) / stride + 1;
    if (wide_) wideStarts_.reserve(blocks);
    else starts_.reserve(blocks);
    size_t pos = 0;
    // A break at the very end opens no further line: "a\n" has one line, and an empty body has
    // none.
    while (pos < body.size()) {
        if (count_ % stride == 0) {
            if (wide_) wideStarts_.push_back(pos);
            else starts_.push_back(static_cast<uint32_t>(pos));
        }
        ++count_;
        if (lf) {
            const void* nl = std::memchr(body.data() + pos, '\n', body.size() - pos);
            if (!nl) break;
            pos = static_cast<size_t>(static_cast<const char*>(nl) - body.data()) + 1;
            continue;
        }
        auto br = nextBreak(body, pos);
        if (!br) break;
        pos = br->first + br->second;
    }
}

Line Lines::operator[](size_t i) const {
    size_t pos = start(i / stride);
    // Every line before the last ends with a break.
    for (size_t k = i % stride; k > 0; --k) {
        auto br = nextBreak(body_, pos);
        pos = br->first + br->second;
    }
    Line l;
    l.start = pos;
    auto br = nextBreak(body_, pos);
    l.hasNL = br.has_value();
    l.full = br ? br->first + br->second : body_.size();
    l.text = body_.substr(pos, (br ? br->first : body_.size()) - pos);
    return l;
}

Lines splitLines(std::string_view body) { return Lines(body); }

// The first break decides for the whole text, even when later ones differ. NEL, LS and PS are not
// taken over: new lines then get a line feed.
std::string detectEOL(std::string_view body) {
    auto br = nextBreak(body);
    if (!br) return "\n";
    std::string_view b = body.substr(br->first, br->second);
    if (b == "\r\n" || b == "\r") return std::string(b);
    return "\n";
}

// Takes the smallest step from a key to the first key of the block mapping under it: keys in
// columns 1, 5 and 7 give steps 4 and 2, so 2. Mappings inside lists are not visited, and without
// a step to measure the answer is 2.
int detectIndentUnit(const Node* root) {
    int unit = 0;
    std::vector<const Node*> todo;
    if (root && root->isMap()) todo.push_back(root);
    while (!todo.empty()) {
        const Node* m = todo.back();
        todo.pop_back();
        for (size_t i = 0; i + 1 < m->content().size(); i += 2) {
            const Node* k = m->content()[i];
            const Node* v = m->content()[i + 1];
            if (!v->isMap()) continue;
            todo.push_back(v);
            if (v->flow || v->content().empty()) continue;
            int d = v->content()[0]->column() - k->column();
            if (d >= 1 && (unit == 0 || d < unit)) unit = d;
        }
    }
    return unit == 0 ? 2 : unit;
}

int detectSeqIndent(const Node* root, int unit) {
    // 0 is a real result here, a dash in the column of its key, so -1 stands for nothing found.
    int best = -1;
    std::vector<const Node*> todo;
    if (root) todo.push_back(root);
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n->isSeq()) {
            for (const Node* c : n->content()) todo.push_back(c);
        } else if (n->isMap()) {
            for (size_t i = 0; i + 1 < n->content().size(); i += 2) {
                const Node* k = n->content()[i];
                const Node* v = n->content()[i + 1];
                todo.push_back(v);
                if (!v->isSeq() || v->flow || v->content().empty()) continue;
                int d = v->column() - k->column();
                if (d >= 0 && (best < 0 || d < best)) best = d;
            }
        }
    }
    return best < 0 ? unit : best;
}

// In "á: b" three characters precede the b, and the result is 4 because á takes two bytes. An n
// equal to the number of characters gives the text's size, not -1.
long runeColToByte(std::string_view text, long n) {
    size_t pos = 0;
    for (long i = 0; i < n; ++i) {
        if (pos >= text.size()) return -1;
        size_t len = 1;
        unicode::decodeRune(text, pos, &len);
        pos += len;
    }
    return static_cast<long>(pos);
}

int maxLine(const Node* n) {
    int best = 0;
    std::vector<const Node*> todo;
    if (n) todo.push_back(n);
    while (!todo.empty()) {
        const Node* c = todo.back();
        todo.pop_back();
        // Only the line where a node starts counts, so the continuation lines of a multi-line
        // scalar are not covered.
        if (c->line > best) best = c->line;
        for (const Node* k : c->content()) todo.push_back(k);
    }
    return best;
}

namespace {

// Replaces every span from `open` to the last `close` on the same line with
// the replacement; the match is greedy within the line.
std::string maskSpans(std::string_view s, std::string_view open, char close, std::string_view replacement) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t at = s.find(open, i);
        if (at == std::string_view::npos) break;
        size_t lineEnd = s.find('\n', at + open.size());
        if (lineEnd == std::string_view::npos) lineEnd = s.size();
        // Taking the last closing mark keeps a quote inside the content from exposing the rest of
        // it: with backticks, "a `b` c `d` e" becomes "a `…` e".
        size_t last = s.substr(0, lineEnd).rfind(close);
        if (last == std::string_view::npos || last < at + open.size()) {
            // No closing mark follows on this line; the one found may be the opening mark itself.
            // One character is copied so that the search moves on.
            out.append(s.substr(i, at + 1 - i));
            i = at + 1;
            continue;
        }
        out.append(s.substr(i, at - i));
        out.append(replacement);
        i = last + 1;
    }
    out.append(s.substr(i));
    return out;
}

}  // namespace

// Errors that are not the parser's pass unchanged. "yaml: unknown anchor 'abc'" becomes "hibás
// YAML: unknown anchor '…'" plus the hint about quoting.
errs::Error yamlErr(const errs::Error& err) {
    if (!errs::As<ParserMessage>(err)) return err;
    std::string text = err.text();
    bool unknownAnchor = text.find("unknown anchor") != std::string::npos;
    text = maskSpans(text, "`", '`', "`…`");
    text = maskSpans(text, "anchor '", '\'', "anchor '…'");
    if (text.rfind("yaml: ", 0) == 0) text.erase(0, 6);
    text = "hibás YAML: " + text;
    if (unknownAnchor) text += " (egy *-gal kezdődő értéket idézőjelbe kell tenni, pl. '*abc')";
    return errs::New(std::move(text));
}

errs::Result<Root> parseRoot(std::string_view body, bool viewBody) {
    auto tree = readStream(body, viewBody);
    if (!tree.ok()) return yamlErr(tree.error());
    // The tree moves into the result first, so that the root is taken from the tree that is
    // returned with it.
    Root r{std::move(tree).value(), nullptr};
    const Node* c = r.tree.content();
    if (!c) return r;
    // A document that is only `---`, for instance, has no root.
    if (c->isEmptyValue() && c->anchor().empty()) return r;
    // An empty value that carries an anchor gets this far and counts as a root.
    r.root = c;
    return r;
}

errs::Result<Doc> parse(std::string_view data) {
    if (editkit::StartsWithUTF16BOM(data))
        return errs::Errorf(
            "%w: a fájl UTF-16 kódolású; mentsd UTF-8-ként (pl. Jegyzettömb: Mentés másként, Kódolás: UTF-8)",
            ErrUnsupported);
    Doc d;
    if (editkit::StartsWithUTF8BOM(data)) {
        d.bom = data.substr(0, 3);
        d.body = data.substr(3);
    } else {
        d.body = data;
    }
    // The parser refuses every byte sequence that is not UTF-8 (and more),
    // so a text it accepts needs no check of its own; a refused one is
    // checked first, for the message that names the encoding.
    auto r = parseRoot(d.body, true);
    if (!r.ok()) {
        if (!unicode::validUTF8(d.body))
            return errs::Errorf(
                "%w: a fájl nem érvényes UTF-8 kódolású (valószínűleg ANSI, azaz Windows-1250); mentsd UTF-8-ként "
                "(pl. Jegyzettömb: Mentés másként, Kódolás: UTF-8) – a kódolást nem alakítom át",
                ErrUnsupported);
        // parseRoot has already put this error through yamlErr.
        return r.error();
    }
    d.eol = detectEOL(d.body);
    d.lines = splitLines(d.body);
    // The root set next points into this tree, so nodes must keep their addresses when a Tree is
    // moved, here and when the Doc is returned.
    d.tree = std::move(r.value().tree);
    d.root = r.value().root;
    d.unit = detectIndentUnit(d.root);
    // Needs the unit from the line before, its fallback when the text has no block list under a
    // key.
    d.seqUnit = detectSeqIndent(d.root, d.unit);
    return d;
}

}  // namespace yamlsplice
