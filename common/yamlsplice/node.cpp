#include "yamlsplice/node.h"


#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>

#include "yamlsplice/events.h"
#include "yamlsplice/resolve.h"

namespace yamlsplice {

std::string_view kindName(const Node* n) {
    if (!n) return "ismeretlen csomópont";
    switch (n->kind) {
        case NodeKind::Document: return "dokumentum";
        case NodeKind::Sequence: return "lista";
        case NodeKind::Mapping: return "szekció (map)";
        case NodeKind::Scalar: return "skalár";
        case NodeKind::Alias: return "alias";
    }
    return "ismeretlen csomópont";
}

namespace {

constexpr std::string_view tagTexts[] = {"",       "!!str",   "!!int", "!!float", "!!bool", "!!null",
                                         "!!timestamp", "!!merge", "!!map", "!!seq", ""};

}  // namespace

std::string_view tagText(TagId t) { return tagTexts[static_cast<size_t>(t)]; }

TagId tagOf(std::string_view shortTag) {
    for (size_t i = 1; i < static_cast<size_t>(TagId::Own); ++i)
        if (tagTexts[i] == shortTag) return static_cast<TagId>(i);
    return shortTag.empty() ? TagId::None : TagId::Own;
}

void Node::setSize(size_t n) {
    if (ext_) extension()->size = static_cast<uint32_t>(n);
    else sizeTag_ = (sizeTag_ & ~maxSize) | (static_cast<uint32_t>(n) & maxSize);
}

void Node::setColumn(int c) {
    if (c < wideColumn) {
        column_ = static_cast<uint16_t>(c);
        return;
    }
    extension()->column = c;
    column_ = static_cast<uint16_t>(wideColumn);
}

void Node::setText(std::string_view s) {
    if (ext_) extension()->data = s.data();
    else data_ = s.data();
    setSize(s.size());
}

void Node::setChildren(const Node* kids, size_t n) {
    if (ext_) extension()->data = kids;
    else data_ = kids;
    setSize(n);
}

void Node::extend(NodeExt* e) {
    e->data = data_;
    e->size = sizeTag_ & maxSize;
    data_ = e;
    sizeTag_ &= ~maxSize;
    ext_ = true;
}

namespace {

}  // namespace

errs::Error parserError(const yaml_parser_t& p) {
    if (p.error == YAML_MEMORY_ERROR || !p.problem) return ErrParserFault;
    size_t line = p.problem_mark.line + 1;
    if (p.error == YAML_PARSER_ERROR && p.context && p.problem_mark.line == 0 && p.context_mark.line > 0)
        line = p.context_mark.line + 1;
    std::string text = errs::Sprintf("yaml: line %d: %s", line, p.problem);
    return errs::Record(ParserMessage{}, std::move(text));
}

std::string shortTag(std::string_view t) {
    constexpr std::string_view core = "tag:yaml.org,2002:";
    if (t.substr(0, core.size()) == core) return "!!" + std::string(t.substr(core.size()));
    return std::string(t);
}

namespace {

// The 1-based last line of a text that ends at the mark: a mark at the start
// of a line (a block scalar ends there, past its line break) closes the line
// before it. Trailing blank lines of a block scalar may count too.
int lastLineOf(const yaml_mark_t& end) {
    return static_cast<int>(end.line) + (end.column == 0 ? 0 : 1);
}

struct Builder {
    Tree tree;
    // The children of the open collections wait in one stack, each open
    // collection just before its own, and move side by side into the tree's
    // storage when it closes. firstPending holds, per open collection (the
    // document at the bottom), where its children begin.
    std::vector<Node> pending;
    std::vector<size_t> firstPending;
    // The anchors complete so far, by name, and where each anchored node
    // finally lies, by its number; aliases learn their target's address once
    // the document is complete.
    std::unordered_map<std::string_view, uint32_t> anchors;
    std::vector<const Node*> anchored;
    std::vector<NodeExt*> aliases;

    // With a body, texts written exactly as they read are views into it
    // instead of copies. libyaml counts positions in characters; the cursor
    // turns them into byte offsets, moving forward only as far as asked.
    std::string_view body;
    size_t cursorChars = 0;
    size_t cursorBytes = 0;

    size_t byteOffset(size_t chars) {
        if (chars < cursorChars) cursorChars = cursorBytes = 0;
        while (cursorChars < chars && cursorBytes < body.size()) {
            // ASCII moves up to a word at a time: the bytes before the first
            // one with its high bit set.
            size_t ascii = 0;
            if constexpr (std::endian::native == std::endian::little) {
                if (body.size() - cursorBytes >= 8) {
                    uint64_t w;
                    std::memcpy(&w, body.data() + cursorBytes, 8);
                    const uint64_t high = w & 0x8080808080808080ull;
                    ascii = std::min<size_t>(chars - cursorChars,
                                             high ? static_cast<size_t>(std::countr_zero(high)) / 8 : 8);
                }
            }
            if (ascii > 0) {
                cursorBytes += ascii;
                cursorChars += ascii;
                continue;
            }
            const auto c = static_cast<unsigned char>(body[cursorBytes]);
            cursorBytes += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ++cursorChars;
        }
        return cursorBytes;
    }

    // The scalar's text as a view into the body when it stands there as is:
    // plain, or quoted without escapes, from its first character on.
    std::string_view scalarText(std::string_view value, const yaml_mark_t& start, yaml_scalar_style_t style) {
        if (!body.empty() && (style == YAML_PLAIN_SCALAR_STYLE || style == YAML_SINGLE_QUOTED_SCALAR_STYLE ||
                              style == YAML_DOUBLE_QUOTED_SCALAR_STYLE)) {
            const size_t at = byteOffset(start.index) + (style == YAML_PLAIN_SCALAR_STYLE ? 0 : 1);
            if (at <= body.size() && body.size() - at >= value.size() && body.substr(at, value.size()) == value)
                return body.substr(at, value.size());
        }
        return keep(value);
    }

    std::string_view keep(std::string_view s) {
        char* p = tree.texts.alloc(s.size());
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        return std::string_view(p, s.size());
    }

    NodeExt* ext(Node& n) {
        if (NodeExt* e = n.extension()) return e;
        NodeExt* e = &tree.exts.emplace_back();
        n.extend(e);
        return e;
    }

    // The new node: the document itself, or a child waiting for its parent.
    Node& add(NodeKind kind, const yaml_mark_t& mark, const unsigned char* anchor) {
        Node& n = firstPending.empty() ? tree.documents.emplace_back() : pending.emplace_back();
        n.kind = kind;
        n.line = static_cast<int>(mark.line) + 1;
        const int column = static_cast<int>(mark.column) + 1;
        if (column >= Node::wideColumn) ext(n);
        n.setColumn(column);
        if (anchor) {
            NodeExt* e = ext(n);
            e->anchor = keep(reinterpret_cast<const char*>(anchor));
            e->ref = static_cast<uint32_t>(anchored.size());
            anchored.push_back(nullptr);
        }
        return n;
    }
    void open() { firstPending.push_back(pending.size()); }
    size_t depth() const { return firstPending.size(); }
    // Closes the innermost open collection and gives it.
    Node* close() {
        const size_t first = firstPending.back();
        const size_t count = pending.size() - first;
        Node* kids = tree.children.alloc(count);
        for (size_t i = 0; i < count; ++i) {
            kids[i] = pending[first + i];
            NodeExt* e = kids[i].extension();
            if (!e) continue;
            if (!kids[i].anchor().empty()) anchored[e->ref] = &kids[i];
            if (kids[i].kind == NodeKind::Alias) aliases.push_back(e);
        }
        pending.resize(first);
        firstPending.pop_back();
        Node* n = firstPending.empty() ? tree.document : &pending[first - 1];
        if (count > Node::maxSize) ext(*n);
        n->setChildren(kids, count);
        return n;
    }
    void remember(const Node& n) {
        if (!n.anchor().empty()) anchors[n.anchor()] = n.extension()->ref;
    }
    void setTag(Node& n, const unsigned char* tag, TagId fallback) {
        if (!tag) {
            n.setTag(fallback);
            return;
        }
        n.tagged = true;
        std::string_view t(reinterpret_cast<const char*>(tag));
        if (t == "!") {
            n.setTag(fallback);
            return;
        }
        std::string s = shortTag(t);
        TagId id = tagOf(s);
        n.setTag(id);
        if (id == TagId::Own) ext(n)->tag = keep(s);
    }
    // Aliases point at their targets' final places.
    void resolveAliases() {
        for (NodeExt* e : aliases) e->target = anchored[e->ref];
    }

    // Why take refused the text.
    errs::Error failure;

    // Handles one event of the first document; sets *done at its end. False
    // when the text is refused, with the reason in failure.
    bool take(const yaml_event_t& e, bool* done) {
        switch (e.type) {
            case YAML_DOCUMENT_START_EVENT: {
                Node& d = add(NodeKind::Document, e.start_mark, nullptr);
                tree.document = &d;
                open();
                break;
            }
            case YAML_DOCUMENT_END_EVENT:
                while (depth() > 0) close();
                resolveAliases();
                *done = true;
                break;
            case YAML_SCALAR_EVENT: {
                const auto& s = e.data.scalar;
                Node& n = add(NodeKind::Scalar, e.start_mark, s.anchor);
                if (s.length > Node::maxSize) ext(n);
                if (e.end_mark.line > e.start_mark.line) ext(n)->lastLine = lastLineOf(e.end_mark);
                n.setText(scalarText(std::string_view(reinterpret_cast<const char*>(s.value), s.length), e.start_mark,
                                     s.style));
                n.doubleQuoted = s.style == YAML_DOUBLE_QUOTED_SCALAR_STYLE;
                n.singleQuoted = s.style == YAML_SINGLE_QUOTED_SCALAR_STYLE;
                n.literal = s.style == YAML_LITERAL_SCALAR_STYLE;
                n.folded = s.style == YAML_FOLDED_SCALAR_STYLE;
                bool plain = s.style == YAML_PLAIN_SCALAR_STYLE;
                if (s.tag) setTag(n, s.tag, TagId::Str);
                else n.setTag(plain ? plainTag(n.value()) : TagId::Str);
                remember(n);
                break;
            }
            case YAML_ALIAS_EVENT: {
                std::string_view name(reinterpret_cast<const char*>(e.data.alias.anchor));
                auto it = anchors.find(name);
                if (it == anchors.end()) {
                    failure = errs::Record(ParserMessage{},
                                           errs::Sprintf("yaml: line %d: unknown anchor '%s' referenced",
                                                         e.start_mark.line + 1, name));
                    return false;
                }
                Node& n = add(NodeKind::Alias, e.start_mark, nullptr);
                NodeExt* x = ext(n);
                n.setText(keep(name));
                x->ref = it->second;
                break;
            }
            case YAML_SEQUENCE_START_EVENT:
            case YAML_MAPPING_START_EVENT: {
                if (depth() > static_cast<size_t>(maxDepth)) {
                    failure = ErrTooDeep;
                    return false;
                }
                bool seq = e.type == YAML_SEQUENCE_START_EVENT;
                Node& n = add(seq ? NodeKind::Sequence : NodeKind::Mapping, e.start_mark,
                              seq ? e.data.sequence_start.anchor : e.data.mapping_start.anchor);
                const unsigned char* tag = seq ? e.data.sequence_start.tag : e.data.mapping_start.tag;
                setTag(n, tag, seq ? TagId::Seq : TagId::Map);
                n.flow = seq ? e.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE
                             : e.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
                open();
                break;
            }
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT:
                // Anchors are usable once their node is complete.
                if (depth() > 1) {
                    Node* n = close();
                    // A flow collection may close on a later line than its last child.
                    if (n->flow && static_cast<int>(e.end_mark.line) + 1 > n->line)
                        ext(*n)->lastLine = static_cast<int>(e.end_mark.line) + 1;
                    remember(*n);
                }
                break;
            default:
                break;
        }
        return true;
    }
};

errs::Result<Tree> read(std::string_view body, bool* second, bool viewBody) {
    Parser parser(body);
    if (!parser.ok) return ErrParserFault;
    Builder b;
    if (viewBody) b.body = body;
    bool done = false;
    bool started = false;
    Event ev;
    while (!done) {
        ev.reset();
        if (!yaml_parser_parse(&parser.p, &ev.e)) return parserError(parser.p);
        ev.held = true;
        if (ev.e.type == YAML_STREAM_END_EVENT) {
            if (!started) {
                if (second) *second = false;
                return std::move(b.tree);
            }
            return ErrParserFault;
        }
        if (ev.e.type == YAML_DOCUMENT_START_EVENT) started = true;
        if (!b.take(ev.e, &done)) return std::move(b.failure);
    }
    if (second) {
        ev.reset();
        if (!yaml_parser_parse(&parser.p, &ev.e)) return parserError(parser.p);
        ev.held = true;
        *second = ev.e.type == YAML_DOCUMENT_START_EVENT;
    }
    return std::move(b.tree);
}

// Every document into one tree: the documents' contents gather in a list
// made for them, opened before the first document's content.
errs::Result<Tree> readAll(std::string_view body, bool viewBody) {
    Parser parser(body);
    if (!parser.ok) return ErrParserFault;
    Builder b;
    if (viewBody) b.body = body;
    Node* list = nullptr;
    Event ev;
    for (;;) {
        if (!ev.next(parser)) return parserError(parser.p);
        const yaml_event_t& e = ev.e;
        if (e.type == YAML_STREAM_END_EVENT) break;
        if (e.type == YAML_DOCUMENT_START_EVENT) {
            b.anchors.clear();
            if (list) continue;
            Node& d = b.add(NodeKind::Document, e.start_mark, nullptr);
            b.tree.document = &d;
            b.open();
            list = &b.add(NodeKind::Sequence, e.start_mark, nullptr);
            list->setTag(TagId::Seq);
            list->stream = true;
            b.open();
            continue;
        }
        if (e.type == YAML_DOCUMENT_END_EVENT) continue;
        bool done = false;
        if (!b.take(e, &done)) return std::move(b.failure);
    }
    if (!list) return std::move(b.tree);
    while (b.depth() > 0) b.close();
    b.resolveAliases();
    // One document is its own content.
    const Node* docs = b.tree.content();
    if (docs->content().size() == 1) b.tree.document->setChildren(docs->content()[0], 1);
    return std::move(b.tree);
}

}  // namespace

errs::Result<Tree> readStream(std::string_view body, bool viewBody) {
    try {
        return readAll(body, viewBody);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return ErrParserFault;
    }
}

errs::Result<Tree> readDocument(std::string_view body, bool* second, bool viewBody) {
    try {
        return read(body, second, viewBody);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the text: not a parse error.
        throw;
    } catch (...) {
        // Any other internal failure: never end the process.
        return ErrParserFault;
    }
}

}  // namespace yamlsplice
