// The format-independent document model and the interface through which the
// edit core reaches the four format editors.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "edit/keypath.h"
#include "errs/errs.h"
#include "inisplice/encoding.h"

namespace edit {

enum Kind : int {
    KindNone = 0,
    KindScalar = 1,
    KindMap = 2,
    KindSeq = 3,
};

// One scalar leaf, in document order.
struct Entry {
    KeyPath Path;
    std::string Value;
    int Line = 0;  // the line of its key or element
    std::string Tag;
    // The last line its value text stands on (a multi-line string, a value
    // continued on the next line); 0 when that is Line.
    int EndLine = 0;
    // Reached through a YAML alias (or merge key) of a node that is secret:
    // the value is secret whatever the leaf's own name.
    bool AliasOfSecret = false;

    std::string Key() const { return JoinKey(Path); }
};

// What a path points at.
struct Node {
    Kind kind = KindNone;
    std::string Value;
    std::string Tag;
    int Line = 0;
    bool ViaAlias = false;  // a YAML alias lies on the way
};

// A value written as the given JSON literal, not as a string.
struct RawJSON {
    std::string text;
    bool operator==(const RawJSON&) const = default;
};

// A typed value handed to a backend. uint64_t only for integers above the
// signed range.
using Value = std::variant<std::string, int64_t, uint64_t, double, bool, RawJSON>;

using Encoding = inisplice::Encoding;

struct UnsetOutcome {
    std::string out;
    bool removed = false;
};

class Model;
using ModelPtr = std::shared_ptr<const Model>;

// What an edit hands back: the model of the new content, built by the proof
// (so reading the result back parses nothing again); removed for unset.
struct Edited {
    ModelPtr model;
    bool removed = false;
};

// Whether a model is parsed for reading only or for an edit as well; an edit
// on a model parsed for reading costs one more parse.
enum class Purpose { read, edit };

// One content parsed once by its editor. Every read and edit of a command
// goes through it; it owns the content it was parsed from.
class Model {
public:
    virtual ~Model() = default;
    virtual std::string_view content() const = 0;
    // A missing path is KindNone without error.
    virtual errs::Result<Node> Lookup(const KeyPath& path) const = 0;
    // Every scalar leaf in document order, computed on first use and kept.
    const errs::Result<std::vector<Entry>>& Leaves() const;
    virtual errs::Result<Edited> Set(const KeyPath& path, const Value& v) const = 0;
    virtual errs::Result<Edited> Unset(const KeyPath& path) const = 0;

    // List elements (YAML and JSON): the backend says whether the format has
    // them; the defaults refuse.
    virtual errs::Result<Edited> Append(const KeyPath& path, const Value& v) const;
    virtual errs::Result<Edited> Insert(const KeyPath& path, int64_t index, const Value& v) const;
    // Number of elements of the sequence at path; -1 when there is none.
    virtual int64_t seqLen(const KeyPath&) const { return -1; }

protected:
    virtual errs::Result<std::vector<Entry>> leaves() const = 0;

private:
    mutable std::once_flag leavesOnce_;
    mutable std::optional<errs::Result<std::vector<Entry>>> leaves_;
};

// A text encoding of the format's own (INI).
class Encoded {
public:
    virtual ~Encoded() = default;
    virtual Encoding effective(std::string_view data) const = 0;
    virtual std::string encodingName(std::string_view data) const = 0;
    virtual std::string text(std::string_view data, Encoding enc) const = 0;
};

// A key comparison of the format's own (INI).
class KeyMatcher {
public:
    virtual ~KeyMatcher() = default;
    virtual bool sameKey(std::string_view a, std::string_view b) const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Parses the content once; a content the editor refuses is an error.
    virtual errs::Result<ModelPtr> Parse(std::string data, Purpose purpose) const = 0;
    virtual std::string Name() const = 0;
    virtual bool NewTopAllowed() const = 0;

    // Optional capabilities; null when the format has none.
    virtual const Encoded* encoded() const { return nullptr; }
    virtual const KeyMatcher* keyMatcher() const { return nullptr; }
    // Whether every value is text (INI): no types to keep or force.
    virtual bool untyped() const { return false; }
    // Whether integers and floats are one number type (JSON).
    virtual bool oneNumberType() const { return false; }
    // Whether the format has sequences at all, and whether list elements can
    // be added to them (append, insert).
    virtual bool hasSequences() const { return true; }
    virtual bool listElements() const { return false; }
    // What a user can do instead of writing a whole section or list, and
    // instead of adding a list element where the format has none.
    virtual std::string_view notScalarHint() const;
    virtual std::string_view noListHint() const { return ""; }

    // One operation on a content parsed for it alone.
    errs::Result<std::vector<Entry>> Leaves(std::string_view data) const;
    errs::Result<Node> Lookup(std::string_view data, const KeyPath& path) const;
    errs::Result<std::string> Set(std::string_view data, const KeyPath& path, const Value& v) const;
    errs::Result<UnsetOutcome> Unset(std::string_view data, const KeyPath& path) const;
    errs::Result<std::string> Append(std::string_view data, const KeyPath& path, const Value& v) const;
    errs::Result<std::string> Insert(std::string_view data, const KeyPath& path, int64_t index,
                                     const Value& v) const;
    int64_t seqLen(std::string_view data, const KeyPath& path) const;
};

using BackendPtr = std::shared_ptr<const Backend>;

// The backend for a file: the format (trimmed, case-insensitive) or else the
// extension decides; an encoding is allowed for INI only.
errs::Result<BackendPtr> ForPath(std::string_view path, std::string_view format, std::string_view encoding);

// The INI encoding named by the text ("", "auto", "utf-8", "1250", ...).
errs::Result<Encoding> ParseEncoding(std::string_view text);

// The four backends.
BackendPtr newJSONBackend();
BackendPtr newYAMLBackend();
BackendPtr newTOMLBackend();
BackendPtr newINIBackend(Encoding enc);

}  // namespace edit
