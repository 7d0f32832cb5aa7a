#include "yamlsplice/flow.h"

#include <algorithm>

#include "yamlsplice/errors.h"
#include "yamlsplice/insert.h"
#include "yamlsplice/navigate.h"
#include "yamlsplice/verify.h"

namespace yamlsplice {

namespace {

constexpr size_t npos = std::string_view::npos;

errs::Error refuse(std::string_view detail, std::string_view label, int line) {
    return errs::Errorf("%w: %s: %s", ErrUnsupported, location(label, line), detail);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isBreak(char c) { return c == '\n' || c == '\r'; }

// Past the quoted scalar that starts at p; npos when it does not close.
size_t skipQuoted(std::string_view s, size_t p) {
    const char q = s[p];
    for (size_t i = p + 1; i < s.size(); ++i) {
        if (q == '"' && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] != q) continue;
        if (q == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return npos;
}

// The start of the line holding offset p, and the end of its text.
size_t lineStart(std::string_view s, size_t p) {
    while (p > 0 && !isBreak(s[p - 1])) --p;
    return p;
}
size_t lineEnd(std::string_view s, size_t p) {
    while (p < s.size() && !isBreak(s[p])) ++p;
    return p;
}
// Past the line break at p (CR LF counts once).
size_t pastBreak(std::string_view s, size_t p) {
    if (p < s.size() && s[p] == '\r') ++p;
    if (p < s.size() && s[p] == '\n') ++p;
    return p;
}

bool onlySpace(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool hasComment(const FlowLayout& l, size_t from, size_t to) {
    return std::any_of(l.comments.begin(), l.comments.end(), [&](size_t c) { return c >= from && c < to; });
}

// Whether the rest of the line from p holds nothing but blanks and a comment.
bool restIsQuiet(std::string_view s, const FlowLayout& l, size_t p) {
    size_t e = lineEnd(s, p);
    size_t i = p;
    while (i < e && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i == e || hasComment(l, i, i + 1);
}

// Whether the item stands alone at the start of its line.
bool startsLine(std::string_view s, const FlowItem& it) {
    return onlySpace(s.substr(lineStart(s, it.start), it.start - lineStart(s, it.start)));
}

// Where the item's own text ends: after its comma when it has one.
size_t tailOf(const FlowItem& it) { return it.comma == npos ? it.end : it.comma + 1; }

size_t itemCount(const Node* c) { return c->isMap() ? c->content().size() / 2 : c->content().size(); }
const Node* itemNode(const Node* c, size_t i) { return c->content()[c->isMap() ? 2 * i : i]; }

// Whether "<open>cand<sep>x<close>" reads back with the candidate as a scalar
// that decodes to want, in a flow list and as a flow mapping's value.
bool flowSafe(std::string_view cand, const Generic& want) {
    for (const char* shape : {"[%s, x]", "{k: %s, x: y}"}) {
        std::string text = errs::Sprintf(shape, cand);
        auto tree = readDocument(text);
        if (!tree.ok()) return false;
        const Node* c = tree.value().content();
        if (!c || c->content().size() != (c->isMap() ? 4u : 2u)) return false;
        const Node* v = c->content()[c->isMap() ? 1 : 0];
        if (!v->isScalar() || !sameValue(v, want)) return false;
    }
    return true;
}

bool flowKeySafe(std::string_view cand, std::string_view k) {
    auto tree = readDocument(errs::Sprintf("{%s: x, y: z}", cand));
    if (!tree.ok()) return false;
    const Node* m = tree.value().content();
    return m && m->isMap() && m->content().size() == 4 && m->content()[0]->isScalar() &&
           m->content()[0]->tag() == "!!str" && m->content()[0]->value() == k;
}

}  // namespace

bool flowEditable(const Node* c) {
    std::vector<const Node*> todo{c};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n->kind == NodeKind::Alias || !n->anchor().empty() || n->tagged || n->tagId() == TagId::Merge)
            return false;
        for (const Node* k : n->content()) todo.push_back(k);
    }
    return true;
}

bool flowLayout(const Doc& d, const Node* c, FlowLayout* out) {
    std::string_view s = d.body;
    const size_t open = d.offsetOf(c);
    if (open == npos || open >= s.size() || (s[open] != '[' && s[open] != '{')) return false;
    // Quoted scalars are skipped whole; the parser says where they start, so
    // an apostrophe inside a plain scalar is never taken for one.
    std::vector<size_t> quoted;
    std::vector<const Node*> todo{c};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n->doubleQuoted || n->singleQuoted) quoted.push_back(d.offsetOf(n));
        for (const Node* k : n->content()) todo.push_back(k);
    }
    std::sort(quoted.begin(), quoted.end());

    FlowLayout l;
    l.open = open;
    FlowItem cur{npos, npos, npos};
    int depth = 0;
    bool afterSpace = true;  // a # here starts a comment
    size_t p = open + 1;
    auto content = [&](size_t from, size_t to) {
        if (cur.start == npos) cur.start = from;
        cur.end = to;
    };
    while (p < s.size()) {
        const char ch = s[p];
        if ((ch == '"' || ch == '\'') && std::binary_search(quoted.begin(), quoted.end(), p)) {
            size_t q = skipQuoted(s, p);
            if (q == npos) return false;
            content(p, q);
            p = q;
            afterSpace = false;
            continue;
        }
        if (isSpace(ch)) {
            afterSpace = true;
            ++p;
            continue;
        }
        if (ch == '#' && afterSpace) {
            l.comments.push_back(p);
            p = lineEnd(s, p);
            continue;
        }
        afterSpace = false;
        if (depth == 0 && (ch == ']' || ch == '}')) {
            if (cur.start != npos) l.items.push_back(cur);
            l.close = p;
            break;
        }
        if (depth == 0 && ch == ',') {
            if (cur.start == npos) return false;  // an empty item: nothing this editor can place
            cur.comma = p;
            l.items.push_back(cur);
            cur = FlowItem{npos, npos, npos};
            ++p;
            continue;
        }
        if (ch == '[' || ch == '{') ++depth;
        if (ch == ']' || ch == '}') --depth;
        content(p, p + 1);
        ++p;
    }
    if (l.close == 0 || l.items.size() != itemCount(c)) return false;
    for (size_t i = 0; i < l.items.size(); ++i)
        if (d.offsetOf(itemNode(c, i)) != l.items[i].start) return false;
    *out = std::move(l);
    return true;
}

bool flowScalarSpan(const Doc& d, const Node* n, Span* out) {
    if (n->doubleQuoted || n->singleQuoted) return scalarSpan(d, n, out);
    const size_t at = d.offsetOf(n);
    if (at >= d.body.size()) return false;
    std::string_view t = d.body.substr(at, lineEnd(d.body, at) - at);
    // A plain scalar in flow ends at a flow indicator, a comment or ": ".
    size_t len = 0;
    for (; len < t.size(); ++len) {
        const char c = t[len];
        if (c == ',' || c == '[' || c == ']' || c == '{' || c == '}') break;
        if (c == '#' && len > 0 && (t[len - 1] == ' ' || t[len - 1] == '\t')) break;
        if (c == ':' && (len + 1 == t.size() || std::string_view(" \t,[]{}").find(t[len + 1]) != npos)) break;
    }
    while (len > 0 && (t[len - 1] == ' ' || t[len - 1] == '\t')) --len;
    if (len == 0) return false;
    auto tree = readDocument(errs::Sprintf("[%s]", t.substr(0, len)));
    if (!tree.ok()) return false;
    const Node* seq = tree.value().content();
    if (!seq || !seq->isSeq() || seq->content().size() != 1) return false;
    const Node* v = seq->content()[0];
    if (!v->isScalar() || v->value() != n->value()) return false;
    out->start = at;
    out->end = at + len;
    return true;
}

errs::Result<std::string> renderFlow(const Generic& v, Style preferred) {
    auto text = render(v, preferred);
    if (!text.ok()) return text;
    if (flowSafe(text.value(), v)) return text;
    if (const auto* s = std::get_if<std::string>(&v)) {
        // What block context allows plain may not stand plain in flow: quote it.
        for (Style quoted : {Style::SingleQuoted, Style::DoubleQuoted}) {
            auto q = renderString(*s, quoted);
            if (q.ok() && q.value() != text.value() && flowSafe(q.value(), v)) return q;
        }
    }
    return errs::New("az érték nem írható ki biztonságosan YAML-be");
}

errs::Result<std::string> renderFlowKey(std::string_view k) {
    auto key = renderKey(k);
    if (key.ok() && flowKeySafe(key.value(), k)) return key;
    for (Style quoted : {Style::SingleQuoted, Style::DoubleQuoted}) {
        auto q = renderString(k, quoted);
        if (q.ok() && flowKeySafe(q.value(), k)) return q;
    }
    return errs::Errorf("a kulcs nem írható ki: %s", k);
}

errs::Result<std::string> flowEntry(const Path& segments, const Generic& v) {
    auto value = renderFlow(v, Style::Plain);
    if (!value.ok()) return value.error();
    std::string head, tail;
    for (size_t i = 0; i < segments.size(); ++i) {
        auto key = renderFlowKey(segments[i]);
        if (!key.ok()) return key.error();
        if (i > 0) {
            head += '{';
            tail += '}';
        }
        head += key.value() + ": ";
    }
    return head + value.value() + tail;
}

namespace {

errs::Error writeFlow(const Node* list, size_t index, const RNode& r, Path& rel, std::string* out) {
    if (r.kind == RNode::Kind::Scalar) {
        if (r.null) {
            *out += "null";
            return {};
        }
        auto t = renderFlow(r.val, neighborStyle(list, index, rel));
        if (!t.ok()) return t.error();
        *out += t.value();
        return {};
    }
    const bool isList = r.kind == RNode::Kind::List;
    *out += isList ? '[' : '{';
    for (size_t i = 0; i < r.kids.size(); ++i) {
        if (i > 0) *out += ", ";
        if (!isList) {
            auto key = renderFlowKey(r.keys[i]);
            if (!key.ok()) return errs::New("a literál egyik kulcsa nem írható ki YAML-be");
            *out += key.value() + ": ";
        }
        rel.push_back(isList ? std::to_string(i) : r.keys[i]);
        errs::Error err = writeFlow(list, index, r.kids[i], rel, out);
        rel.pop_back();
        if (err) return err;
    }
    *out += isList ? ']' : '}';
    return {};
}

}  // namespace

errs::Result<std::string> flowElem(const Node* list, size_t index, const RNode& r) {
    std::string out;
    Path rel;
    if (errs::Error err = writeFlow(list, index, r, rel, &out)) return err;
    return out;
}

errs::Result<Edit> flowRemove(const Doc& d, const Node* c, size_t i, std::string_view label) {
    std::string_view s = d.body;
    FlowLayout l;
    if (!flowLayout(d, c, &l) || i >= l.items.size())
        return refuse("a flow-szerkezet ([...] vagy {...}) elemei nem azonosíthatók", label, c->line);
    const FlowItem& it = l.items[i];
    const size_t n = l.items.size();
    // The only item, no comment around it: the collection reads [] or {}.
    if (n == 1 && !hasComment(l, l.open, l.close)) return Edit{l.open + 1, l.close, ""};
    const size_t tail = tailOf(it);
    if (startsLine(s, it) && restIsQuiet(s, l, tail)) {
        // The item has its own line(s): they go, comment included.
        const size_t first = lineStart(s, it.start);
        const size_t lastEnd = lineEnd(s, tail);
        if (i + 1 < n || it.comma != npos || i == 0) return Edit{first, pastBreak(s, lastEnd), ""};
        // The last item without a trailing comma: the comma before it goes
        // too, unless a comment stands between.
        const size_t prevComma = l.items[i - 1].comma;
        if (!hasComment(l, prevComma, first)) return Edit{prevComma, lastEnd, ""};
        return Edit{first, pastBreak(s, lastEnd), ""};
    }
    // Items sharing lines: the item goes with the separator after it, or,
    // for the last one, with the separator before it.
    Edit e{it.start, tail, ""};
    if (i + 1 < n) e = Edit{it.start, l.items[i + 1].start, ""};
    else if (i > 0) e = Edit{l.items[i - 1].end, it.end, ""};
    if (hasComment(l, e.start, e.end))
        return refuse("a flow-szerkezet eleme csak a mellette álló megjegyzéssel együtt volna törölhető", label,
                      itemNode(c, i)->line);
    return e;
}

errs::Result<Edit> flowAdd(const Doc& d, const Node* c, size_t i, std::string_view text, std::string_view label) {
    std::string_view s = d.body;
    FlowLayout l;
    if (!flowLayout(d, c, &l) || i > l.items.size())
        return refuse("a flow-szerkezet ([...] vagy {...}) elemei nem azonosíthatók", label, c->line);
    const size_t n = l.items.size();
    if (n == 0) {
        if (!l.comments.empty())
            return refuse("az üres flow-szerkezetben megjegyzés áll, nem tudom, hová írjam az elemet", label, c->line);
        return Edit{l.open + 1, l.close, std::string(text)};
    }
    const bool ownLines =
        std::all_of(l.items.begin(), l.items.end(), [&](const FlowItem& it) { return startsLine(s, it); });
    if (ownLines) {
        // One item per line: the new one gets a line of its own, indented as
        // its neighbour.
        const FlowItem& near = l.items[std::min(i, n - 1)];
        const size_t ls = lineStart(s, near.start);
        const std::string indent(s.substr(ls, near.start - ls));
        if (i < n) {
            // Comments directly above the item at its indentation stay with it.
            size_t at = ls;
            while (at > l.open + 1) {
                size_t e = at - 1;  // the line break that ends the line above
                if (e > 0 && s[e] == '\n' && s[e - 1] == '\r') --e;
                const size_t above = lineStart(s, e);
                std::string_view t = s.substr(above, e - above);
                if (above <= l.open || !isComment(t) || static_cast<size_t>(indentOf(t)) != indent.size()) break;
                at = above;
            }
            return Edit{at, at, indent + std::string(text) + "," + d.eol};
        }
        const FlowItem& last = l.items.back();
        if (last.comma != npos) {
            const size_t after = last.comma + 1;
            if (restIsQuiet(s, l, after)) {
                const size_t next = pastBreak(s, lineEnd(s, after));
                return Edit{next, next, indent + std::string(text) + "," + d.eol};
            }
            return Edit{after, after, d.eol + indent + std::string(text) + ","};
        }
        if (restIsQuiet(s, l, last.end)) {
            // The rest of the line (a comment) stays with the item it follows.
            const size_t e = lineEnd(s, last.end);
            return Edit{last.end, e,
                        "," + std::string(s.substr(last.end, e - last.end)) + d.eol + indent + std::string(text)};
        }
        return Edit{last.end, last.end, "," + d.eol + indent + std::string(text)};
    }
    // Items sharing lines: the separator of the nearest pair of neighbours.
    std::string sep = ", ";
    if (n >= 2) {
        const size_t j = std::min(i, n - 1) == 0 ? 0 : std::min(i, n - 1) - 1;
        std::string_view between = s.substr(l.items[j].end, l.items[j + 1].start - l.items[j].end);
        if (between.find_first_of("\r\n#") == npos) sep = std::string(between);
    }
    if (i < n) return Edit{l.items[i].start, l.items[i].start, std::string(text) + sep};
    return Edit{l.items.back().end, l.items.back().end, sep + std::string(text)};
}

errs::Result<Outcome> unsetFlow(const Doc& d, const Path& path, const Node* c, const Node* key, const Node* value) {
    std::string label = joinPath(path);
    const Node* at = key ? key : value;
    if (!value->isScalar())
        return errs::Errorf("%w: %s: %s, csak skalár levél törölhető", ErrNotScalar, location(label, at->line),
                            kindName(value));
    size_t i = 0;
    while (i < itemCount(c) && itemNode(c, i) != at) ++i;
    auto e = flowRemove(d, c, i, label);
    if (!e.ok()) return e.error();
    std::string out = d.apply(e.value().start, e.value().end, e.value().repl);
    TTree expected = toTree(d.root);
    expectUnset(expected, path, path.size() - 1);
    return proven(d, std::move(out), expected, label, true);
}

}  // namespace yamlsplice
