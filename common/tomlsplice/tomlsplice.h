// tomlsplice: a comment-preserving TOML editor over byte strings.
//
// Every operation parses its input afresh, plans exactly one splice of the
// text as read (comments, spacing, quoting, key order, CRLF and the byte-order
// mark stay as they are) and proves the result before handing it back: the new
// text must decode to the old meaning with exactly the requested change, and
// the editor must be able to read it again. Nothing unproven is returned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editkit/editor.h"
#include "errs/errs.h"
#include "tomlsplice/errors.h"

namespace tomlsplice {

using editkit::Found;
using editkit::Kind;
using editkit::KindMap;  // table, inline table, array-of-tables element
using editkit::KindNone;
using editkit::KindScalar;
using editkit::KindSeq;  // array, array of tables
using editkit::Leaf;
using editkit::Path;
using editkit::Value;

// A leaf's Value is the decoded text of a string and the raw text of any other
// scalar (0xFF, 1_000, inf, 1979-05-27); its Tag is "!!str", "!!int",
// "!!float", "!!bool" or "!!timestamp", and EndLine the last line of a
// multi-line string. Of the values to write, null, unsigned integers above the
// signed range and JSON literals are refused.

struct UnsetResult {
    std::string content;
    bool removed = false;
};

// All scalar leaves, ordered by line (stable).
errs::Result<std::vector<Leaf>> Leaves(std::string_view content);

// The node at path; a path that leads nowhere is KindNone without error.
errs::Result<Found> Lookup(std::string_view content, const Path& path);

// Writes one scalar: replaces it in place, adds a key line to the right block,
// or appends a new [table] at the end of the file.
errs::Result<std::string> Set(std::string_view content, const Path& path, const Value& value);

// Removes one key/value line (and the header of a table it leaves empty and
// uncommented). A missing path returns the content unchanged, removed false.
errs::Result<UnsetResult> Unset(std::string_view content, const Path& path);

struct Doc;
struct Outcome;

// One content parsed once, for callers that read and edit it more than once:
// nothing is parsed again, and an edit hands back the document of its result
// as the proof parsed it. Copies share the content.
class Document {
public:
    // Parsing for an edit keeps the decoder's value of the content, which the
    // proof of an edit needs; without it an edit decodes the content once more.
    static errs::Result<Document> Parse(std::string content, const editkit::ParseOptions& opts);
    static constexpr editkit::Capabilities capabilities{};

    std::string_view content() const;
    errs::Result<std::vector<Leaf>> Leaves() const;
    errs::Result<Found> Lookup(const Path& path) const;

    using Edit = editkit::Edit<Document>;
    // As Set and Unset above; an unchanged content gives this document back.
    errs::Result<Edit> Set(const Path& path, const Value& value) const;
    errs::Result<Edit> Unset(const Path& path) const;

private:
    struct State;
    explicit Document(std::shared_ptr<const State> s) : s_(std::move(s)) {}
    errs::Result<Edit> edited(errs::Result<Outcome> o) const;
    std::shared_ptr<const State> s_;
};

static_assert(editkit::Editor<Document>);

}  // namespace tomlsplice
