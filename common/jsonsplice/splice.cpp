/*
 * Turns an edit of a scanned document into a single Splice: a byte range of the body plus the text
 * that replaces it. Each planner reads the document without changing it, takes its spacing from
 * styleFor and its indentation from lines already there, and lets the renderer append the new
 * value to the splice text. If rendering fails, the half-built splice is dropped and an error
 * returned. Offsets refer to the body without its byte order mark, which apply passes on
 * separately.
 */
#include "jsonsplice/splice.h"

namespace jsonsplice {

namespace {

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Where a child's value ends (a member's value, an element).
size_t valueEnd(const Doc& doc, size_t container, size_t i) {
    return doc.node(doc.childValue(container, i)).end;
}

Layout layoutOf(const Doc& doc) { return Layout{doc.unit, doc.eol}; }

errs::Error tooLarge() {
    return errs::New("a JSON-literál túl mélyen egymásba ágyazott: a fájl tagolásában kiírva túl nagy szöveg lenne");
}

// Appends the rendered tree to out; false when it is too large.
bool rendered(const Doc& doc, const RTree& tree, std::string_view indent, bool multiline, Style style,
              std::string& out) {
    return render(tree, indent, multiline, style, layoutOf(doc), out);
}

errs::Result<Splice> insertChild(const Doc& doc, size_t container, std::string_view prefix, const RTree& tree, Style style) {
    const Node& c = doc.node(container);
    Splice s;
    if (c.count > 0) {
        // An empty range right after the last value: the whitespace before the closing bracket
        // stays and ends up behind the new child.
        s.start = s.end = valueEnd(doc, container, c.count - 1);
        auto indent = childIndent(doc, container);
        // A container spread over lines whose children never begin a line offers no indentation to
        // copy, so it takes the inline form: appending 3 to [1, 2] inserts ", 3" after the 2.
        if (doc.multi(container) && indent) {
            s.text = ",";
            s.text += doc.eol;
            s.text += *indent;
            s.text += prefix;
            if (!rendered(doc, tree, *indent, true, style, s.text)) return tooLarge();
        } else {
            s.text = ",";
            s.text += style.comma;
            s.text += prefix;
            if (!rendered(doc, tree, "", false, style, s.text)) return tooLarge();
        }
        return s;
    }
    // An empty container is replaced whole, brackets included, so whitespace between them
    // disappears and both brackets must be written again.
    s.start = c.start;
    s.end = c.end;
    const char openB = doc.body[c.start];
    const char closeB = doc.body[c.end - 1];
    s.text = openB;
    if (emptyMulti(doc, container)) {
        // The closing bracket returns to the indentation of the line that holds the opening one.
        // With a two-space unit, {} on a line indented by 2 puts its member at 4 and its brace at
        // 2.
        std::string_view parentIndent = doc.leadingWS(doc.lineStartOf(c.start));
        std::string inner(parentIndent);
        inner += doc.unit;
        s.text += doc.eol;
        s.text += inner;
        s.text += prefix;
        if (!rendered(doc, tree, inner, true, style, s.text)) return tooLarge();
        s.text += doc.eol;
        s.text += parentIndent;
    } else {
        s.text += prefix;
        if (!rendered(doc, tree, "", false, style, s.text)) return tooLarge();
    }
    s.text += closeB;
    return s;
}

}  // namespace

Style styleFor(const Doc& doc, size_t container) {
    Style st{doc.hasColon ? doc.colon : std::string_view(": "), doc.hasComma ? doc.comma : std::string_view(" ")};
    if (container == noNode) return st;
    const Node& c = doc.node(container);
    if (c.kind == KindMap && c.count > 0) {
        const Member& last = doc.member(container, c.count - 1);
        // Everything from the key's end to the value, colon included: "a" : 1 yields " : ".
        std::string_view between = doc.body.substr(last.keyEnd, doc.node(last.val).start - last.keyEnd);
        if (!hasLineBreak(between)) st.colon = between;
    }
    if (doc.children(container) >= 2) {
        // Comma spacing comes from the gap between the first two children, counting only what
        // follows the comma. A line break there keeps the default, because multi-line layouts
        // write their own break and indentation.
        const size_t from = valueEnd(doc, container, 0);
        const size_t to = doc.childSpan(container, 1).begin;
        std::string_view between = doc.body.substr(from, to - from);
        const size_t comma = between.find(',');
        if (comma != std::string_view::npos) {
            std::string_view after = between.substr(comma + 1);
            if (!hasLineBreak(after)) st.comma = after;
        }
    }
    return st;
}

std::optional<std::string_view> childIndent(const Doc& doc, size_t container) {
    // Counting down with the test before the decrement ends cleanly at zero, also for a container
    // without children.
    for (size_t i = doc.children(container); i-- > 0;) {
        ChildSpan span = doc.childSpan(container, i);
        if (doc.startsLine(span.begin)) return doc.leadingWS(doc.lineStartOf(span.begin));
    }
    return std::nullopt;
}

bool emptyMulti(const Doc& doc, size_t container) {
    const size_t parent = doc.parentOf(container);
    return parent == noNode || doc.multi(parent);
}

errs::Result<Splice> replaceValue(const Doc& doc, size_t node, std::string_view indent, const RTree& tree) {
    const Node& n = doc.node(node);
    const size_t parent = doc.parentOf(node);
    Splice s{n.start, n.end, {}};
    if (!rendered(doc, tree, indent, doc.multi(parent), styleFor(doc, parent), s.text)) return tooLarge();
    return s;
}

errs::Result<Splice> insertMember(const Doc& doc, size_t object, std::string_view key, const RTree& tree) {
    Style st = styleFor(doc, object);
    std::string prefix = encodeString(key);
    prefix += st.colon;
    return insertChild(doc, object, prefix, tree, st);
}

errs::Result<Splice> appendElem(const Doc& doc, size_t array, const RTree& tree) {
    return insertChild(doc, array, "", tree, styleFor(doc, array));
}

errs::Result<Splice> insertElem(const Doc& doc, size_t array, size_t at, const RTree& tree) {
    // Any index at or past the end appends, which also covers the empty array.
    if (at >= doc.node(array).count) return appendElem(doc, array, tree);
    const Node& el = doc.node(doc.elem(array, at));
    // The new text goes in front of the element now at this index, so its separator comes last:
    // inserting 9 at 1 in [1,2] adds "9," before the 2.
    Splice s{el.start, el.start, {}};
    const Style st = styleFor(doc, array);
    if (doc.multi(array) && doc.startsLine(el.start)) {
        std::string_view indent = doc.leadingWS(doc.lineStartOf(el.start));
        if (!rendered(doc, tree, indent, true, st, s.text)) return tooLarge();
        s.text += ',';
        s.text += doc.eol;
        s.text += indent;
    } else {
        if (!rendered(doc, tree, "", false, st, s.text)) return tooLarge();
        s.text += ',';
        s.text += st.comma;
    }
    return s;
}

Splice removeChild(const Doc& doc, size_t container, size_t index) {
    const Node& c = doc.node(container);
    // The only child takes all whitespace inside the brackets with it: [ 1 ] becomes []. The index
    // must name an existing child.
    if (c.count == 1) return Splice{c.start + 1, c.end - 1, {}};
    // A child with a successor goes together with the comma after it: removing index 0 of [1, 2]
    // leaves [2].
    if (index + 1 < c.count)
        return Splice{doc.childSpan(container, index).begin, doc.childSpan(container, index + 1).begin, {}};
    // The last child goes with the comma before it, so none is left dangling; index is at least 1
    // here.
    return Splice{valueEnd(doc, container, index - 1), valueEnd(doc, container, index), {}};
}

errs::Result<Splice> newRoot(const Doc& doc, const std::vector<std::string>& path, const RTree& tree) {
    const Style st = styleFor(doc, noNode);
    // The whole body is replaced, whatever it held. The path needs at least one segment, since its
    // first becomes the outermost key.
    Splice s{0, doc.body.size(), {}};
    s.text = "{";
    s.text += doc.eol;
    s.text += doc.unit;
    s.text += encodeString(path[0]);
    s.text += st.colon;
    if (!rendered(doc, nest(path, 1, tree), doc.unit, true, st, s.text)) return tooLarge();
    s.text += doc.eol;
    s.text += "}";
    s.text += doc.eol;
    return s;
}

std::string apply(const Doc& doc, const Splice& s) { return editkit::Apply(doc.bom, doc.body, s); }

}  // namespace jsonsplice
