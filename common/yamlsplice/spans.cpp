/*
 * Maps parsed nodes back to places in the source text. scalarSpan and colonEnd go from a node's
 * line and column to byte offsets in the whole document, while blockLastContentAt and blockEndAt
 * scan lines by indentation to find where a block stops. Indentation alone can misjudge values of
 * several lines, so the scan is widened by the extent of the container's nodes, and checkTail
 * refuses tails whose extent tailLastLine cannot tell.
 */
#include "yamlsplice/spans.h"

#include <algorithm>

#include "yamlsplice/anchors.h"
#include "yamlsplice/blockscalar.h"
#include "yamlsplice/errors.h"

namespace yamlsplice {

// Parses the span as the value of a throwaway one-key mapping and compares the decoded text. A
// plain scalar folded over two lines, a then b, has the value "a b", but its first line reads only
// as a, so it is rejected.
bool spanReadsAs(std::string_view span, const Node* n) {
    std::string text = "k: ";
    text.append(span);
    auto tree = readDocument(text);
    if (!tree.ok()) return false;
    const Node* m = tree.value().content();
    if (!m || !m->isMap() || m->content().size() != 2) return false;
    const Node* v = m->content()[1];
    return v->isScalar() && v->value() == n->value();
}

long indentOf(std::string_view text) {
    long i = 0;
    while (static_cast<size_t>(i) < text.size() && text[static_cast<size_t>(i)] == ' ') ++i;
    return i;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

bool isComment(std::string_view text) {
    size_t i = text.find_first_not_of(" \t");
    return i != std::string_view::npos && text[i] == '#';
}

bool scalarSpan(const Doc& d, const Node* n, Span* out) {
    const std::optional<Line> l = d.lineOf(n->line);
    if (!l) return false;
    long d0 = runeColToByte(l->text, n->column() - 1);
    if (d0 < 0 || static_cast<size_t>(d0) >= l->text.size()) return false;
    // The anchor and the tag stay; the span is the value after them.
    if (!n->anchor().empty() || n->tagged)
        d0 += static_cast<long>(propertiesWidth(l->text.substr(static_cast<size_t>(d0))));
    if (static_cast<size_t>(d0) >= l->text.size()) return false;
    std::string_view t = l->text.substr(static_cast<size_t>(d0));
    size_t len = 0;
    if (n->doubleQuoted) {
        size_t i = 1;
        for (; i < t.size(); ++i) {
            // A backslash hides the next character, so the inner quote of "a\"b" is passed over
            // and the length comes out as 6.
            if (t[i] == '\\') {
                ++i;
                continue;
            }
            if (t[i] == '"') break;
        }
        if (i >= t.size()) return false;
        len = i + 1;
    } else if (n->singleQuoted) {
        size_t i = 1;
        for (; i < t.size(); ++i) {
            if (t[i] != '\'') continue;
            // Two single quotes in a row stand for one and do not close the scalar: 'it''s' has
            // length 7.
            if (i + 1 < t.size() && t[i + 1] == '\'') {
                ++i;
                continue;
            }
            break;
        }
        if (i >= t.size()) return false;
        len = i + 1;
    } else {
        len = t.size();
        for (size_t i = 1; i < t.size(); ++i) {
            // A number sign starts a comment only after a space or tab: a#b is kept whole, while
            // 80 # port is cut to length 3 and then trimmed to 2.
            if (t[i] == '#' && (t[i - 1] == ' ' || t[i - 1] == '\t')) {
                len = i;
                break;
            }
        }
        while (len > 0 && (t[len - 1] == ' ' || t[len - 1] == '\t')) --len;
    }
    if (!spanReadsAs(t.substr(0, len), n)) return false;
    out->start = l->start + static_cast<size_t>(d0);
    out->end = out->start + len;
    return true;
}

bool colonEnd(const Doc& d, const Node* n, size_t* out) {
    const std::optional<Line> l = d.lineOf(n->line);
    if (!l) return false;
    long i = runeColToByte(l->text, n->column() - 1);
    if (i <= 0) return false;
    auto before = [&] { return l->text[static_cast<size_t>(i - 1)]; };
    while (i > 0 && (before() == ' ' || before() == '\t')) --i;
    if (i == 0 || before() != ':') return false;
    *out = l->start + static_cast<size_t>(i);
    return true;
}

long blockLastContentAt(const Doc& d, const Node* container, long firstLine, long b, bool listMode) {
    long last = firstLine;
    long n = static_cast<long>(d.lines.size());
    for (long i = firstLine + 1; i < n; ++i) {
        std::string_view t = d.lines[static_cast<size_t>(i)].text;
        if (isBlank(t) || isComment(t)) continue;
        long ind = indentOf(t);
        if (ind < b) break;
        // A list may stand at the same indentation as its parent key, so at column b only a dash
        // followed by a blank or the line end continues it; a sibling key there ends it.
        if (listMode && ind == b) {
            const size_t at = static_cast<size_t>(b);
            bool item = t.size() > at && t[at] == '-' &&
                        (t.size() == at + 1 || t[at + 1] == ' ' || t[at + 1] == '\t');
            if (!item) break;
        }
        if (t.substr(0, 3) == "---" || t.substr(0, 3) == "...") break;
        last = i;
    }
    // Covers lines the scan skipped or stopped at although they belong to a value, such as a line
    // starting with # inside a block scalar. Node lines are 1-based, hence the minus one.
    long deepest = std::max(static_cast<long>(maxLine(container)) - 1, tailLastLine(d, container));
    if (deepest > last && deepest < n) last = deepest;
    return last;
}

long blockEndAt(const Doc& d, const Node* container, long firstLine, long b, bool listMode) {
    long end = blockLastContentAt(d, container, firstLine, b, listMode);
    long n = static_cast<long>(d.lines.size());
    for (long i = end + 1; i < n; ++i) {
        std::string_view t = d.lines[static_cast<size_t>(i)].text;
        if (isBlank(t)) continue;
        // Blank lines do not move the end by themselves but are taken in when a deeper comment
        // follows. With b = 2, a comment at indentation 4 extends the block and one at 2 stops the
        // scan.
        if (isComment(t) && indentOf(t) > b) {
            end = i;
            continue;
        }
        break;
    }
    return end;
}

errs::Error checkTail(const Doc& d, const Node* container, std::string_view label) {
    // A last value whose end is known is passed by blockEndAt.
    if (tailLastLine(d, container) >= 0) return {};
    std::string where = location(label, container->line);
    const Node* n = container;
    for (int depth = 0; depth <= maxDepth && n; ++depth) {
        if ((n->isMap() || n->isSeq()) && n->flow) {
            // Nothing inside a one-line flow collection can reach another line.
            if (n->line == maxLine(n)) return {};
            return errs::Errorf(
                "%w: %s: a blokk utolsó értéke több soros flow-szerkezet ([...] vagy {...}), utána nem szúrható be "
                "biztonságosan",
                ErrUnsupported, where);
        }
        if ((n->isMap() || n->isSeq()) && !n->content().empty()) {
            n = n->content().back();
            continue;
        }
        break;
    }
    if (n && n->isBlockScalar())
        return errs::Errorf(
            "%w: %s: a blokk utolsó értéke többsoros blokk-skalár (| vagy >), utána nem szúrható be biztonságosan",
            ErrUnsupported, where);
    return {};
}

}  // namespace yamlsplice
