#include "yamlsplice/node.h"

#include <yaml.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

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

struct Parser {
    yaml_parser_t p;
    bool ok;
    explicit Parser(std::string_view body) {
        ok = yaml_parser_initialize(&p) != 0;
        if (!ok) return;
        yaml_parser_set_input_string(&p, reinterpret_cast<const unsigned char*>(body.data()), body.size());
        yaml_parser_set_encoding(&p, YAML_UTF8_ENCODING);
    }
    ~Parser() {
        if (ok) yaml_parser_delete(&p);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

struct Event {
    yaml_event_t e{};
    bool held = false;
    ~Event() { reset(); }
    void reset() {
        if (held) yaml_event_delete(&e);
        held = false;
    }
};

// The parser's message in the parser's own wording, marked as such.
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

struct Builder {
    Tree tree;
    std::vector<Node*> open;  // the document and the collections being filled
    // The children of the open nodes, in one stack, so that each node's
    // content is allocated once, at its exact size, when it closes.
    std::vector<Node*> pending;
    std::vector<size_t> firstPending;
    std::unordered_map<std::string_view, const Node*> anchors;

    std::string_view keep(std::string_view s) {
        char* p = tree.texts.alloc(s.size());
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        return std::string_view(p, s.size());
    }

    Node* add(NodeKind kind, const yaml_mark_t& mark, const unsigned char* anchor) {
        Node& n = tree.nodes.emplace_back();
        n.kind = kind;
        n.line = static_cast<int>(mark.line) + 1;
        n.column = static_cast<int>(mark.column) + 1;
        if (anchor) n.setAnchor(keep(reinterpret_cast<const char*>(anchor)));
        if (!open.empty()) pending.push_back(&n);
        return &n;
    }
    void push(Node* n) {
        open.push_back(n);
        firstPending.push_back(pending.size());
    }
    void pop() {
        Node* n = open.back();
        size_t first = firstPending.back();
        size_t count = pending.size() - first;
        Node** kids = tree.children.alloc(count);
        std::copy(pending.begin() + static_cast<long>(first), pending.end(), kids);
        n->content.assign(kids, count);
        pending.resize(first);
        open.pop_back();
        firstPending.pop_back();
    }
    void remember(const Node* n) {
        if (!n->anchor().empty()) anchors[n->anchor()] = n;
    }
    void setTag(Node* n, const unsigned char* tag, std::string_view fallback) {
        if (!tag) {
            n->tag = fallback;
            return;
        }
        n->tagged = true;
        std::string_view t(reinterpret_cast<const char*>(tag));
        n->tag = t == "!" ? fallback : keep(shortTag(t));
    }

    // Handles one event of the first document; sets *done at its end.
    errs::Error take(const yaml_event_t& e, bool* done) {
        switch (e.type) {
            case YAML_DOCUMENT_START_EVENT: {
                Node* d = add(NodeKind::Document, e.start_mark, nullptr);
                tree.document = d;
                push(d);
                break;
            }
            case YAML_DOCUMENT_END_EVENT:
                while (!open.empty()) pop();
                *done = true;
                break;
            case YAML_SCALAR_EVENT: {
                const auto& s = e.data.scalar;
                Node* n = add(NodeKind::Scalar, e.start_mark, s.anchor);
                n->value = keep(std::string_view(reinterpret_cast<const char*>(s.value), s.length));
                n->doubleQuoted = s.style == YAML_DOUBLE_QUOTED_SCALAR_STYLE;
                n->singleQuoted = s.style == YAML_SINGLE_QUOTED_SCALAR_STYLE;
                n->literal = s.style == YAML_LITERAL_SCALAR_STYLE;
                n->folded = s.style == YAML_FOLDED_SCALAR_STYLE;
                bool plain = s.style == YAML_PLAIN_SCALAR_STYLE;
                if (s.tag) setTag(n, s.tag, "!!str");
                else n->tag = plain ? resolvePlain(n->value) : "!!str";
                remember(n);
                break;
            }
            case YAML_ALIAS_EVENT: {
                std::string_view name(reinterpret_cast<const char*>(e.data.alias.anchor));
                auto it = anchors.find(name);
                if (it == anchors.end())
                    return errs::Record(ParserMessage{},
                                        errs::Sprintf("yaml: line %d: unknown anchor '%s' referenced",
                                                      e.start_mark.line + 1, name));
                Node* n = add(NodeKind::Alias, e.start_mark, nullptr);
                n->value = keep(name);
                n->setTarget(it->second);
                break;
            }
            case YAML_SEQUENCE_START_EVENT:
            case YAML_MAPPING_START_EVENT: {
                if (open.size() > static_cast<size_t>(maxDepth)) return ErrTooDeep;
                bool seq = e.type == YAML_SEQUENCE_START_EVENT;
                Node* n = add(seq ? NodeKind::Sequence : NodeKind::Mapping, e.start_mark,
                              seq ? e.data.sequence_start.anchor : e.data.mapping_start.anchor);
                const unsigned char* tag = seq ? e.data.sequence_start.tag : e.data.mapping_start.tag;
                setTag(n, tag, seq ? "!!seq" : "!!map");
                n->flow = seq ? e.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE
                              : e.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
                push(n);
                break;
            }
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT:
                // Anchors are usable once their node is complete.
                if (open.size() > 1) {
                    remember(open.back());
                    pop();
                }
                break;
            default:
                break;
        }
        return {};
    }
};

errs::Result<Tree> read(std::string_view body, bool* second) {
    Parser parser(body);
    if (!parser.ok) return ErrParserFault;
    Builder b;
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
        if (errs::Error err = b.take(ev.e, &done)) return err;
    }
    if (second) {
        ev.reset();
        if (!yaml_parser_parse(&parser.p, &ev.e)) return parserError(parser.p);
        ev.held = true;
        *second = ev.e.type == YAML_DOCUMENT_START_EVENT;
    }
    return std::move(b.tree);
}

}  // namespace

errs::Result<Tree> readDocument(std::string_view body, bool* second) {
    try {
        return read(body, second);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the text: not a parse error.
        throw;
    } catch (...) {
        // Any other internal failure: never end the process.
        return ErrParserFault;
    }
}

}  // namespace yamlsplice
