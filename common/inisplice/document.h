// The INI document model: a file read as a list of classified lines over its
// bytes, the way the Windows profile functions read it — sections in
// brackets, name=value keys, comments only where a line begins with ';', no
// escapes, no types. Every line keeps its byte offsets, so that an edit can
// splice new bytes in and leave everything else byte-identical.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "inisplice/encoding.h"

namespace inisplice {

// A key path: one segment (a key before the first section header) or two
// (section, key).
using Path = std::vector<std::string>;

enum lineKind : int {
    lineBlank = 0,    // empty or only spaces and tabs
    lineComment = 1,  // first non-blank character is ';'
    lineOther = 2,    // neither of the others: kept, ignored
    lineSection = 3,  // [name]
    lineKey = 4,      // name=value
};

// One line; every position is a byte offset into the document's data.
struct line {
    lineKind kind = lineBlank;
    size_t start = 0;  // first byte (after the byte-order mark on the first line)
    size_t end = 0;    // end of the content: before the LF, and before a CR right before it
    size_t next = 0;   // start of the following line; == end when there is no terminator
    size_t ind = 0;    // first byte that is neither space nor tab (end for a blank line)
    size_t nameS = 0, nameE = 0;  // section or key name without surrounding spaces and tabs
    std::string name;             // the name, decoded
    size_t eq = 0;                // the '=' of a key
    size_t valS = 0, valE = 0;    // the value without surrounding blanks, quotes included
    bool quoted = false;          // the value is enclosed in a pair of equal quote characters
    std::string value;            // the value, decoded, without the quote pair

    bool terminated() const { return next > end; }
};

// A group of keys: the area before the first header (header -1), then one per
// header line, in file order, also for headers of the same name.
struct section {
    ptrdiff_t header = -1;        // line index of the header
    std::vector<size_t> keys;     // line indices of the keys, in file order
};

// The semantic content compared by the proof of an edit: undecoded bytes,
// exactly as on disk.
struct mkv {
    std::string key;
    std::string val;
    bool operator==(const mkv&) const = default;
};
struct msec {
    bool header = false;  // false only for the area before the first header
    std::string name;
    std::vector<mkv> keys;
    bool operator==(const msec&) const = default;
};
struct model {
    std::vector<msec> secs;
    bool operator==(const model&) const = default;
};

// What a path resolves to.
struct resolution {
    std::vector<section> sections;
    ptrdiff_t sec = -1;  // index of the section found, or -1
    ptrdiff_t key = -1;  // line index of the key found, or -1
    size_t pos = 0;      // the key's position in its section's key list
};

// One parsed file. It views the caller's bytes, which must outlive it.
struct doc {
    std::string_view data;
    size_t bom = 0;               // 3 when data begins with the UTF-8 byte-order mark
    Encoding enc = Encoding::Auto;  // the encoding in force; never Auto after parsing
    bool autoDetected = false;    // the encoding was recognised, not requested
    std::vector<line> lines;
    std::string eol = "\r\n";     // terminator of the first terminated line

    // Fills in the fields of a line whose start, end and next are set.
    void classify(line& l) const;
    // The sections: the area before the first header, then one per header.
    std::vector<section> sections() const;
    // The semantic content of the file.
    inisplice::model model() const;
    // The section and key a path of one or two segments names; duplicates of
    // an addressed name fail with ErrDuplicate.
    errs::Result<resolution> resolve(const Path& path) const;
    // The 1-based line number of a line index.
    int lineNo(size_t index) const { return static_cast<int>(index) + 1; }
};

// Reads the bytes with the requested encoding (Auto: recognised). Fails with
// ErrUnsupported for UTF-16, NUL bytes, lone CR line breaks, a byte-order mark
// with a code page requested, and invalid UTF-8 read as UTF-8.
errs::Result<doc> parse(std::string_view data, Encoding requested);

// A path must be non-empty, of non-empty segments in valid UTF-8.
errs::Error checkPath(const Path& path);

// Two names are the same when they are equal after folding the ASCII letters
// A to Z to lower case; no other character is folded.
bool sameName(std::string_view a, std::string_view b);

// The path joined with "." as the messages name it.
std::string label(const Path& path);

}  // namespace inisplice
