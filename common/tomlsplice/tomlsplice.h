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

#include "errs/errs.h"
#include "tomlsplice/errors.h"

namespace tomlsplice {

enum Kind : uint8_t {
    KindNone = 0,
    KindScalar = 1,
    KindMap = 2,  // table, inline table, array-of-tables element
    KindSeq = 3,  // array, array of tables
};

// One scalar leaf. Value is the decoded text of a string and the raw text of
// any other scalar (0xFF, 1_000, inf, 1979-05-27). Tag is "!!str", "!!int",
// "!!float", "!!bool" or "!!timestamp".
struct Leaf {
    std::vector<std::string> Path;
    std::string Value;
    int Line = 0;
    std::string Tag;
    int EndLine = 0;  // the last line of the value's text (a multi-line string)
};

// What a path points at; Value and Tag only for scalars, Line 0 for KindNone.
struct Found {
    Kind kind = KindNone;
    std::string Value;
    std::string Tag;
    int Line = 0;
};

// A value to write: null (monostate, always refused), bool, integer, float or
// text.
using Value = std::variant<std::monostate, bool, int64_t, double, std::string>;

struct UnsetResult {
    std::string content;
    bool removed = false;
};

// All scalar leaves, ordered by line (stable).
errs::Result<std::vector<Leaf>> Leaves(std::string_view content);

// The node at path; a path that leads nowhere is KindNone without error.
errs::Result<Found> Lookup(std::string_view content, const std::vector<std::string>& path);

// Writes one scalar: replaces it in place, adds a key line to the right block,
// or appends a new [table] at the end of the file.
errs::Result<std::string> Set(std::string_view content, const std::vector<std::string>& path, const Value& value);

// Removes one key/value line (and the header of a table it leaves empty and
// uncommented). A missing path returns the content unchanged, removed false.
errs::Result<UnsetResult> Unset(std::string_view content, const std::vector<std::string>& path);

struct Doc;
struct Outcome;

// One content parsed once, for callers that read and edit it more than once:
// nothing is parsed again, and an edit hands back the document of its result
// as the proof parsed it. Copies share the content.
class Document {
public:
    // forEdit keeps the decoder's value of the content, which the proof of an
    // edit needs; without it an edit decodes the content once more.
    static errs::Result<Document> Parse(std::string content, bool forEdit);

    std::string_view content() const;
    std::vector<Leaf> Leaves() const;
    errs::Result<Found> Lookup(const std::vector<std::string>& path) const;

    struct Edit;
    // As Set and Unset above; an unchanged content gives this document back.
    errs::Result<Edit> Set(const std::vector<std::string>& path, const Value& value) const;
    errs::Result<Edit> Unset(const std::vector<std::string>& path) const;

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

}  // namespace tomlsplice
