// The edit core as the operation layer calls it: load a file, resolve and read
// keys, compute a write and save it, and show leaves, values and diffs. The
// format backends, the models and the helpers behind these stay private.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/keypath.h"
#include "editkit/editor.h"
#include "errs/errs.h"
#include "filestore/filestore.h"

namespace edit {

// The editors' shared vocabulary, under the names the edit core has always
// used for it.
using editkit::Kind;
using editkit::KindMap;
using editkit::KindNone;
using editkit::KindScalar;
using editkit::KindSeq;
using Entry = editkit::Leaf;  // one scalar leaf, in document order
using Node = editkit::Found;  // what a path points at
using RawJSON = editkit::Raw;
using Value = editkit::Value;
using Encoding = editkit::Encoding;
using Purpose = editkit::Purpose;

class Model;
using ModelPtr = std::shared_ptr<const Model>;
class Backend;
using BackendPtr = std::shared_ptr<const Backend>;

// Doc: one loaded file bound to its format backend and to the model its editor
// parsed once. A Doc is never changed by an edit: write operations return the
// new content in their Result.
struct Doc {
    std::string Path;
    std::string_view Data;  // the content as read, owned by the model
    bool Exists = false;
    // A line for the user about a copy left beside the file by an
    // interrupted save; empty when there is none.
    std::string Notice;
    BackendPtr backend;
    ModelPtr model;

    // Every scalar leaf, computed on first use; errors name the file.
    errs::Result<std::vector<Entry>> Leaves() const;
    // The encoding's listing name (INI); empty for the other formats.
    std::string Encoding() const;
    // The backend's key comparison; byte equality when it has none.
    bool sameKey(std::string_view a, std::string_view b) const;
    // The sequence length at path in this content; -1 when there is none.
    int64_t seqLen(const KeyPath& path) const;
    // False for INI, where every value is text.
    bool typed() const;
    // True for JSON, where integers and floats are one number type.
    bool jsonNumbers() const;
};

// Chooses the backend, reads the file (a missing file is an empty document
// with Exists false) and parses it once for the purpose.
errs::Result<Doc> Load(const std::string& path, std::string_view format, std::string_view encoding,
                       Purpose purpose = Purpose::read);

// The INI encoding named by the text ("", "auto", "utf-8", "1250", ...).
errs::Result<Encoding> ParseEncoding(std::string_view text);

// "", "str", "int", "float" or "bool"; accepts a leading "!!", case and
// white space around, and the long names string, integer, boolean.
errs::Result<std::string> ParseType(std::string_view text);

// Reading.

struct Target {
    std::string Input;   // the key as given
    KeyPath Path;        // the path to work on
    bool Short = false;  // a short key that matched one leaf deeper than the top level
    bool NewTop = false; // a single segment that matched nothing: a new top-level key

    std::string Key() const { return JoinKey(Path); }
};

struct GetResult {
    Target target;
    std::optional<Entry> Leaf;  // when the path points at a scalar
    std::vector<Entry> Entries; // when it points at a mapping or sequence
};

// The target of a key text against the document.
errs::Result<Target> Resolve(const Doc& d, std::string_view key);
errs::Result<GetResult> Get(const Doc& d, std::string_view key);
// The document's leaves below the prefix (all for the empty prefix); errors
// name the file.
errs::Result<std::vector<Entry>> List(const Doc& d, const KeyPath& prefix);

// Writing: the operations only compute; Save writes.

struct Result {
    Target target;
    editkit::LineNo Line = 0;  // line of the written value in the new content; of the removed one for unset
    Node Old;               // what the path held before (for list elements: the list)
    std::string NewValue;   // read back from the new content
    std::string NewTag;
    Kind NewKind = KindNone;
    bool NewKey = false;
    bool Removed = false;
    // The editor's note on how the value had to be written; empty when none.
    std::string Note;
    std::optional<KeyPath> Elem;  // path of a new list element
    bool Changed = false;
    std::vector<KeyPath> AlsoChanged;  // other paths whose value changes with it (aliases, merge keys)
    std::string_view Out;   // the complete new content, owned by after
    ModelPtr after;         // the model of the new content
    bool numeric = false;   // JSON: integers and floats are one number type

    void setOut(ModelPtr m);

    bool Compound() const;
    bool TypeChanged() const;
};

errs::Result<Result> Set(const Doc& d, std::string_view key, std::string_view text, std::string_view type,
                         bool json);
// append (index unused) or insert at index.
errs::Result<Result> addElem(const Doc& d, std::string_view key, std::string_view text, std::string_view type,
                             bool json, int64_t index, bool append);
errs::Result<Result> Unset(const Doc& d, std::string_view key);

// Writes the result's content to the document's file (nothing when it did not
// change), with a <file>.bak backup when asked.
errs::Error Save(const Doc& d, const Result& r, bool backup);
// The same at a place fixed beforehand (a file below a write root, written
// only while it is the approved file).
errs::Error SaveAt(const filestore::Place& place, const Doc& d, const Result& r, bool backup);

// Showing.

struct DiffLine {
    char Sign = '+';   // '-' old content, '+' new content
    int Line = 0;      // 1-based, in the old content for '-', in the new for '+'
    std::string Text;  // without its line ending
};

// The diff between the document and the result's content; INI both sides in UTF-8.
std::vector<DiffLine> DiffOf(const Doc& d, const Result& r);

std::string FormatDiff(const std::vector<DiffLine>& lines);

// Columns of key, value and line; with mask, values of secret keys are "***"
// and passwords in URLs are hidden.
std::string FormatEntries(const std::vector<Entry>& entries, bool mask);

// A leaf's value as shown; with mask, "***" for a non-empty secret (by its
// key or through an alias) and the value with its URL passwords hidden
// otherwise.
std::string DisplayValue(const Entry& leaf, bool mask);
// A value that is not secret by its key, as the masked side shows it: with
// its URL passwords hidden (mask), or unchanged; quoted when Printable quotes.
std::string shownValue(std::string_view value, bool mask);

// Keeping secret values out of write reports and diffs: Sensitive tells
// whether a write shows or changes the value of a secret key (the caller then
// hides values and shows no diff). RedactedDiff masks every diff line that
// could show a secret value, and hides the passwords of URLs in the others.
bool Sensitive(const Doc& d, const Result& r);

struct RedactedLines {
    std::vector<DiffLine> Lines;
    bool ok = false;  // false: the new content could not be read; show no diff
};
RedactedLines RedactedDiff(const Doc& d, const Result& r);

}  // namespace edit
