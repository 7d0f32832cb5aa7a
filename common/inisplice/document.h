// The INI document model: a file read as a list of classified lines over its
// bytes, the way the Windows profile functions read it — sections in
// brackets, name=value keys, comments only where a line begins with ';', no
// escapes, no types. Every line keeps its byte offsets, so that an edit can
// splice new bytes in and leave everything else byte-identical.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editkit/editor.h"
#include "errs/errs.h"
#include "inisplice/codepage.h"
#include "inisplice/encoding.h"

namespace inisplice {

using editkit::Path;

enum lineKind : int {
    lineBlank = 0,    // empty or only spaces and tabs
    lineComment = 1,  // first non-blank character is ';'
    lineOther = 2,    // neither of the others: kept, ignored
    lineSection = 3,  // [name]
    lineKey = 4,      // name=value
};

// One line, classified; every position is a byte offset into the document's
// data. A document stores only where each line starts and its kind; the rest
// is derived again by `at`, so a large file costs a few bytes per line.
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
    // The value range without its quote pair.
    size_t innerS() const { return quoted ? valS + 1 : valS; }
    size_t innerE() const { return quoted ? valE - 1 : valE; }
};

// What a document stores of one line: its first byte and its kind, in one
// word.
class row {
public:
    row(size_t start, lineKind kind) : bits_(static_cast<uint64_t>(start) << 3 | static_cast<uint64_t>(kind)) {}
    size_t start() const { return static_cast<size_t>(bits_ >> 3); }
    lineKind kind() const { return static_cast<lineKind>(bits_ & 7); }

private:
    uint64_t bits_;
};

// A group of keys: the area before the first header (header -1), then one per
// header line, in file order, also for headers of the same name.
struct section {
    ptrdiff_t header = -1;        // line index of the header
    std::vector<size_t> keys;     // line indices of the keys, in file order
};

// One item of the semantic content in file order: a section header or a key,
// as undecoded bytes. The model is this sequence grouped by headers, so two
// documents have the same model exactly when their items are the same.
struct item {
    bool header = false;
    std::string_view name;
    std::string_view val;  // keys only: the value range inside a quote pair
    bool operator==(const item&) const = default;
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
    section found;       // the section found, with its keys
    ptrdiff_t sec = -1;  // its position in the section list, or -1
    ptrdiff_t key = -1;  // line index of the key found, or -1
    size_t pos = 0;      // the key's position in its section's key list
};

// One parsed file. It views the caller's bytes, which must outlive it.
struct doc {
    std::string_view data;
    size_t bom = 0;               // 3 when data begins with the UTF-8 byte-order mark
    Encoding enc = Encoding::Auto;  // the encoding in force; never Auto after parsing
    bool autoDetected = false;    // the encoding was recognised, not requested
    textScan text;                // where data stops being ASCII and valid UTF-8
    std::vector<row> rows;        // one per line, in order
    std::string eol = "\r\n";     // terminator of the first terminated line

    size_t lineCount() const { return rows.size(); }
    lineKind kindOf(size_t i) const { return rows[i].kind(); }
    // The bytes of line i, its terminator included. A line's kind, names and
    // value are read from these bytes alone.
    std::string_view lineBytes(size_t i) const;
    // Line i, classified, with its name and value decoded.
    line at(size_t i) const;
    // Line i, classified, without the decoded name and value.
    line bounds(size_t i) const;
    // Fills in the fields of a line whose start, end and next are set.
    void classify(line& l) const;
    // As classify, without decoding the name and the value.
    void classifyBytes(line& l) const;
    // The decoded name of a classified line: a view into data where decoding
    // changes nothing, else into buf.
    std::string_view nameOf(const line& l, std::string& buf) const;
    // The section that begins at header line h (-1: the area before the first
    // header), with its keys.
    section sectionAt(ptrdiff_t h) const;
    // The item of line i; false for lines that are neither headers nor keys.
    bool itemAt(size_t i, item& out) const;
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


// The path joined with "." as the messages name it.
std::string label(const Path& path);

}  // namespace inisplice
