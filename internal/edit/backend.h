// The format-independent document model and the interface through which the
// edit core reaches the four format editors.
#pragma once

#include <cstdint>
#include <memory>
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
    int Line = 0;
    std::string Tag;

    std::string Key() const { return JoinKey(Path); }
};

// What a path points at.
struct Node {
    Kind kind = KindNone;
    std::string Value;
    std::string Tag;
    int Line = 0;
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

// List elements (YAML and JSON).
class Appender {
public:
    virtual ~Appender() = default;
    virtual errs::Result<std::string> Append(std::string_view data, const KeyPath& path, const Value& v) const = 0;
    virtual errs::Result<std::string> Insert(std::string_view data, const KeyPath& path, int64_t index,
                                             const Value& v) const = 0;
    // Number of elements of the sequence at path; -1 when there is none or the
    // content cannot be read.
    virtual int64_t seqLen(std::string_view data, const KeyPath& path) const = 0;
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

// Lookups on one content that is parsed only once.
class Reader {
public:
    virtual ~Reader() = default;
    virtual errs::Result<Node> Lookup(const KeyPath& path) const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual errs::Result<std::vector<Entry>> Leaves(std::string_view data) const = 0;
    // A missing path is KindNone without error.
    virtual errs::Result<Node> Lookup(std::string_view data, const KeyPath& path) const = 0;
    virtual std::string Name() const = 0;
    virtual bool NewTopAllowed() const = 0;
    virtual errs::Result<std::string> Set(std::string_view data, const KeyPath& path, const Value& v) const = 0;
    virtual errs::Result<UnsetOutcome> Unset(std::string_view data, const KeyPath& path) const = 0;

    // A reader for many lookups on the same content. The default looks each
    // path up afresh; backends override it to parse once.
    virtual std::unique_ptr<Reader> open(std::string_view data) const;

    // Optional capabilities; null when the format has none.
    virtual const Appender* appender() const { return nullptr; }
    virtual const Encoded* encoded() const { return nullptr; }
    virtual const KeyMatcher* keyMatcher() const { return nullptr; }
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
