// The INI editor: pure functions over the bytes of an INI file.
//
// It reads a file the way the Windows profile functions do (sections in
// brackets, name=value keys, ';' comments at the start of a line, no escapes,
// no types), keeps the file in the code page it was found in (UTF-8,
// Windows-1250, Windows-1252), and changes one key at a time by a single
// splice that leaves every other byte as it was. Every edit is proven by
// reading the result again and comparing its sections and keys with the
// expected ones; nothing unproven is handed back.
//
// A path is one segment (a key before the first section header, or a section)
// or two (section, key). Every value is text: leaves and keys are tagged
// "!!str", a section is KindMap.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editkit/editor.h"
#include "errs/errs.h"
#include "inisplice/encoding.h"
#include "inisplice/errors.h"

namespace inisplice {

using editkit::Found;
using editkit::Leaf;
using editkit::Path;
using editkit::Value;

// Every key of the file in file order, except keys whose names are ambiguous:
// a section whose name is empty or occurs more than once, and a key whose
// name occurs more than once in its section, are left out. A leaf's path is
// the section name as written (for a real section), then the key name as
// written; its value is decoded.
errs::Result<std::vector<Leaf>> Leaves(std::string_view data, Encoding requested);

// A key (section.key, or a key before the first header) gives KindScalar; a
// one-segment path naming a section gives KindMap; anything else, also a path
// of three or more segments, KindNone without error. A duplicate of an
// addressed name fails with ErrDuplicate.
errs::Result<Found> Lookup(std::string_view data, const Path& path, Encoding requested);

// The new content with the key set to the text: an existing value is replaced
// between its delimiters, a new key goes after the last key of its section in
// that key's style, a new section goes at the end of the file. The input bytes
// come back unchanged when the key already holds the text.
errs::Result<std::string> Set(std::string_view data, const Path& path, std::string_view value,
                              Encoding requested);

struct UnsetResult {
    std::string Data;
    bool Removed = false;
};

// The new content without the key's line. A missing key is no error: the input
// comes back with Removed false. Sections are never removed.
errs::Result<UnsetResult> Unset(std::string_view data, const Path& path, Encoding requested);

// Two names are the same when they are equal after folding the ASCII letters
// A to Z to lower case; no other character is folded.
bool sameName(std::string_view a, std::string_view b);

struct Outcome;

// One content parsed once, for callers that read and edit it more than once:
// nothing is parsed again, and an edit hands back the document of its result
// as the proof read it. Copies share the content.
class Document {
public:
    // The requested encoding (Auto: recognised) decides how the bytes are read.
    static errs::Result<Document> Parse(std::string content, const editkit::ParseOptions& opts);
    static constexpr editkit::Capabilities capabilities{.sequences = false,
                                                        .typed = false,
                                                        .newTopKeys = false,
                                                        .encodings = true,
                                                        .sameKey = &sameName};

    std::string_view content() const;
    // The encoding in force (never Auto).
    Encoding encoding() const;
    // Bytes in that encoding as UTF-8 text.
    std::string text(std::string_view bytes) const;
    errs::Result<std::vector<Leaf>> Leaves() const;
    errs::Result<Found> Lookup(const Path& path) const;

    using Edit = editkit::Edit<Document>;
    // As Set and Unset; an unchanged content gives this document back. Only
    // text can be written.
    errs::Result<Edit> Set(const Path& path, const Value& value) const;
    errs::Result<Edit> Unset(const Path& path) const;

private:
    struct State;
    explicit Document(std::shared_ptr<const State> s) : s_(std::move(s)) {}
    errs::Result<Edit> edited(errs::Result<Outcome> o) const;
    std::shared_ptr<const State> s_;
};

static_assert(editkit::Editor<Document>);

}  // namespace inisplice
