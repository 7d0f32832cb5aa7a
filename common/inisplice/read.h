// Reading an INI file: the listing of all values and the lookup of one path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "inisplice/document.h"
#include "inisplice/encoding.h"

namespace inisplice {

// One listed value. Every INI value is text; there is no type.
struct Leaf {
    std::vector<std::string> Path;  // the section name as written (for a real section), then the key name as written
    std::string Value;  // decoded
    int Line = 0;       // 1-based
};

// Every key of the file in file order, except keys whose names are ambiguous:
// a section whose name is empty or occurs more than once, and a key whose
// name occurs more than once in its section, are left out.
errs::Result<std::vector<Leaf>> Leaves(std::string_view data, Encoding requested);

// What a lookup finds; the numbers match the edit core's kinds (none, scalar, map).
enum Kind : int {
    KindNone = 0,
    KindKey = 1,
    KindSection = 2,
};

struct Found {
    Kind kind = KindNone;
    std::string Value;  // a key's decoded value
    int Line = 0;       // the key's or the section header's line; 0 for nothing
};

// A key (section.key, or a key before the first header) gives KindKey; a
// one-segment path naming a section gives KindSection; anything else, also a
// path of three or more segments, KindNone without error. A duplicate of an
// addressed name fails with ErrDuplicate.
errs::Result<Found> Lookup(std::string_view data, const Path& path, Encoding requested);

// Leaves and Lookup on a document already parsed.
std::vector<Leaf> leavesOf(const doc& d);
errs::Result<Found> lookupIn(const doc& d, const Path& path);

struct Outcome;

// One content parsed once, for callers that read and edit it more than once:
// nothing is parsed again, and an edit hands back the document of its result
// as the proof read it. Copies share the content.
class Document {
public:
    static errs::Result<Document> Parse(std::string content, Encoding requested);

    std::string_view content() const;
    // The encoding in force (never Auto).
    Encoding encoding() const;
    std::vector<Leaf> Leaves() const;
    errs::Result<Found> Lookup(const Path& path) const;

    struct Edit;
    // As Set and Unset; an unchanged content gives this document back.
    errs::Result<Edit> Set(const Path& path, std::string_view value) const;
    errs::Result<Edit> Unset(const Path& path) const;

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

}  // namespace inisplice
