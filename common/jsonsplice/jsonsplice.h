// jsonsplice edits JSON text by splicing bytes into it: every byte outside the
// changed value stays as it was, and new text follows the file's own layout
// (indentation step, spacing around colons and after commas, line break, the
// byte-order mark).
//
// Every operation is a pure function of its arguments: it scans the content
// afresh, plans exactly one splice, and proves the result before returning it
// by reading it with an independent JSON reader and comparing what it reads
// with the scanned content changed by exactly the requested edit. A refused edit
// returns an error and no content. JSON with comments or trailing commas,
// UTF-16 files and nesting deeper than 10000 levels are refused; duplicate
// keys are refused where a path addresses them. Every operation is linear in
// the size of its input: a listing whose paths would not fit a budget linear
// in the content, and a literal nested too deep to be laid out over lines,
// are refused rather than built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editkit/editor.h"
#include "errs/errs.h"
#include "jsonsplice/errors.h"

namespace jsonsplice {

// Whether the text holds exactly one JSON value (white space around it
// allowed), as a strict reader sees it.
bool OneValue(std::string_view text);

// The shared vocabulary of the editors. A JSON literal given by the user (Raw)
// is scanned, checked and written again in the file's layout, never pasted
// byte for byte; null is monostate. Leaves carry the line of a member's key
// and, as EndLine, the line of its value (which may stand below the key).
using editkit::Found;
using editkit::Leaf;
using editkit::Path;
using editkit::Raw;
using editkit::Value;

// All scalar leaves in document order. Members whose key occurs twice in their
// object are left out with everything below them.
errs::Result<std::vector<Leaf>> Leaves(std::string_view content);

// What stands at path. Missing paths, paths through scalars or nulls and
// non-index segments on arrays give KindNone without an error; a duplicate key
// on the path is an error.
errs::Result<Found> Lookup(std::string_view content, const Path& path);

// Replaces the value at path, or creates the member with any missing parent
// objects. Objects and arrays are replaced only by a Raw. Setting the value
// already there returns the content unchanged.
errs::Result<std::string> Set(std::string_view content, const Path& path, const Value& value);

struct UnsetResult {
    std::string content;
    bool removed = false;
};

// Removes the member or element at path with its subtree. A path that does not
// exist (also one through a null, or an empty document) leaves the content
// unchanged with removed false.
errs::Result<UnsetResult> Unset(std::string_view content, const Path& path);

// Adds an element before position at (0 to the length) of the array at path,
// or at its end when append.
errs::Result<std::string> Insert(std::string_view content, const Path& path, int64_t at, bool append,
                                 const Value& value);

struct Doc;
struct Outcome;

// One content scanned once, for callers that read and edit it more than once:
// nothing is scanned again (the members of each object on a looked-up path
// are indexed once, so many lookups stay linear), and an edit hands back the
// document of its result as the proof scanned it. Copies share the content.
class Document {
public:
    // The purpose makes no difference: a scanned content serves edits too.
    static errs::Result<Document> Parse(std::string content, const editkit::ParseOptions& = {});
    static constexpr editkit::Capabilities capabilities{.listElements = true, .oneNumberType = true};

    std::string_view content() const;
    errs::Result<std::vector<Leaf>> Leaves() const;
    // As Lookup; the empty path is the root.
    errs::Result<Found> Lookup(const Path& path) const;
    // The element count of the array at path; -1 when there is none.
    int64_t Len(const Path& path) const;

    using Edit = editkit::Edit<Document>;
    // As Set, Unset and Insert; an unchanged content gives this document back.
    errs::Result<Edit> Set(const Path& path, const Value& value) const;
    errs::Result<Edit> Unset(const Path& path) const;
    errs::Result<Edit> Insert(const Path& path, int64_t at, bool append, const Value& value) const;

private:
    struct State;
    explicit Document(std::shared_ptr<const State> s) : s_(std::move(s)) {}
    const Doc& doc() const;
    errs::Result<Edit> edited(errs::Result<Outcome> o) const;
    std::shared_ptr<const State> s_;
};

static_assert(editkit::Editor<Document>);

}  // namespace jsonsplice
