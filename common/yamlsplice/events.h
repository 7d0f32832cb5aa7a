// libyaml's event parser, held safely: the parser and the current event are
// released on every path, and its failures become the editor's errors.
#pragma once

#include <yaml.h>

#include <string>
#include <string_view>

#include "errs/errs.h"
#include "yamlsplice/node.h"

namespace yamlsplice {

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
    // The next event; false when the parser fails.
    bool next(Parser& parser) {
        reset();
        if (!yaml_parser_parse(&parser.p, &e)) return false;
        held = true;
        return true;
    }
};

// The parser's message in the parser's own wording, marked as such.
errs::Error parserError(const yaml_parser_t& p);

// "tag:yaml.org,2002:x" as "!!x"; other tags as written.
std::string shortTag(std::string_view t);

inline std::string_view text(const unsigned char* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

}  // namespace yamlsplice
