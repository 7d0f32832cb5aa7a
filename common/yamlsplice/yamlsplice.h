// yamlsplice: a comment-preserving YAML editor over byte strings.
//
// Every operation parses its input afresh, plans exactly one splice of the
// text as read, and proves the result by parsing it again and comparing its
// tree with the expected one; everything outside the splice stays
// byte-identical (comments, blank lines, indentation, quoting, key order, line
// breaks, the byte-order mark). Constructs the editor cannot change safely
// (flow collections, anchors, aliases, tags, merge keys, block scalars,
// several documents, UTF-16, invalid UTF-8) are refused with a message that
// wraps one of the sentinels of errors.h. Nothing here touches a file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/navigate.h"
#include "yamlsplice/node.h"
#include "yamlsplice/value.h"

namespace yamlsplice {

// One scalar leaf that Set can rewrite in place.
struct Leaf {
    std::vector<std::string> Path;
    std::string Value;  // the scalar's text after unquoting
    int Line = 0;       // 1-based line of its key
    std::string Tag;    // short tag: "!!str", "!!int", "!!null", ...
};

// Validates the text for editing and lists the leaves Set can replace.
errs::Result<std::vector<Leaf>> Leaves(std::string_view data);

// Writes one scalar value at the path, creating missing mappings. When the
// value is already there, the input comes back unchanged.
errs::Result<std::string> Set(std::string_view data, const Path& path, const Value& value);

struct UnsetResult {
    std::string data;
    bool removed = false;  // false when the path led nowhere (data unchanged)
};
// Removes one scalar leaf by deleting whole lines.
errs::Result<UnsetResult> Unset(std::string_view data, const Path& path);

// Adds one element to a non-empty block list: before the element at index, or
// at the end when append is set (index is then ignored). The value may be a
// Raw literal (JSON or YAML) describing a whole structure.
errs::Result<std::string> insertElem(std::string_view data, const Path& path, int64_t index, bool append,
                                     const Value& value);

struct Outcome;

// What one path of a text leads to, as a reader reports it.
struct Seen {
    bool found = false;  // the path leads to a node
    NodeKind kind = NodeKind::Scalar;
    std::string value;  // a scalar's text
    std::string tag;
    int line = 0;     // the line of the path's last key or element
    size_t size = 0;  // a collection's number of children
};

// One content parsed once, for callers that read and edit it more than once:
// nothing is parsed again, and an edit hands back the document of its result
// as the proof parsed it. Copies share the content.
class Document {
public:
    // Accepts or refuses the text for editing, as every operation above does.
    static errs::Result<Document> Parse(std::string content);

    std::string_view content() const;
    // The root mapping, null when there is none; it lives as long as the
    // document (or a copy of it). The result of an edit is parsed whole on
    // the first call.
    const Node* root() const;

    // What the proof of the edit that made this document saw at a path: the
    // edited path, and for insertion the new element. None for other paths,
    // for a document not made by an edit, and where an alias or a repeated
    // key lies on the way.
    std::optional<Seen> seen(const Path& path) const;

    struct Edit;
    // As Set, Unset and insertElem; an unchanged content gives this document
    // back.
    errs::Result<Edit> Set(const Path& path, const Value& value) const;
    errs::Result<Edit> Unset(const Path& path) const;
    errs::Result<Edit> Insert(const Path& path, int64_t index, bool append, const Value& value) const;

private:
    struct State;
    explicit Document(std::shared_ptr<const State> s) : s_(std::move(s)) {}
    errs::Result<Edit> edited(errs::Result<Outcome> o) const;
    std::shared_ptr<const State> s_;
};

struct Document::Edit {
    Document result;
    bool removed = false;
};

}  // namespace yamlsplice
