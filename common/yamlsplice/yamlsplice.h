// yamlsplice: a comment-preserving YAML editor over byte strings.
//
// Every edit plans exactly one splice of the text as read and proves the
// result by parsing it again and comparing its tree with the expected one;
// everything outside the splice stays byte-identical (comments, blank lines,
// indentation, quoting, key order, line breaks, the byte-order mark).
// Constructs the editor cannot change safely (anchors, aliases, tags, merge
// keys, flow collections holding any of these, several documents, UTF-16,
// invalid UTF-8) are refused with a message that wraps one of the sentinels
// of errors.h. Flow collections ([a, b], {x: 1}) are edited inside their
// brackets, in the style of their neighbours; block scalars keep their style
// where the new value allows it. Reading goes further than editing: the
// leaves and lookups follow aliases (and so merge keys), list elements and
// flow collections. Nothing here touches a file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "editkit/editor.h"
#include "errs/errs.h"
#include "yamlsplice/errors.h"

namespace yamlsplice {

// The editors' shared vocabulary (editkit/editor.h): paths, kinds, leaves,
// lookups and JSON or YAML literals.
using editkit::Path;
using editkit::Kind;
using editkit::KindMap;
using editkit::KindNone;
using editkit::KindScalar;
using editkit::KindSeq;
using editkit::Leaf;
using editkit::Found;
// A literal's source text (JSON or YAML), written as the structure it describes.
using editkit::Raw;

// A date or time read from the file (kept as written).
struct Timestamp {
    std::string text;
    bool operator==(const Timestamp&) const = default;
};

// A value given to a write operation. No value at all is std::monostate.
class Value {
public:
    using Rep = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string, Raw, Timestamp>;

    Value() = default;
    Value(bool b) : rep_(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) {
        if constexpr (std::is_signed_v<I>)
            rep_ = static_cast<int64_t>(i);
        else
            rep_ = static_cast<uint64_t>(i);
    }
    Value(float f) : rep_(f) {}
    Value(double d) : rep_(d) {}
    Value(std::string s) : rep_(std::move(s)) {}
    Value(std::string_view s) : rep_(std::string(s)) {}
    Value(const char* s) : rep_(std::string(s)) {}
    Value(Raw r) : rep_(std::move(r)) {}
    Value(Timestamp t) : rep_(std::move(t)) {}
    // The shared value of the editor contract; null is written as null.
    Value(const editkit::Value& v);

    const Rep& rep() const { return rep_; }
    // The name of the held type, for messages; "<nil>" for no value.
    std::string_view typeName() const;

private:
    Rep rep_;
};

// Which paths the caller holds secret; the listing marks the leaves reached
// through aliases of them.
using SecretTest = std::function<bool(const Path&)>;

// Writes one scalar value at the path, creating missing mappings. When the
// value is already there, the input comes back unchanged.
errs::Result<std::string> Set(std::string_view data, const Path& path, const Value& value);

struct UnsetResult {
    std::string data;
    bool removed = false;  // false when the path led nowhere (data unchanged)
};
// Removes one scalar leaf by deleting whole lines.
errs::Result<UnsetResult> Unset(std::string_view data, const Path& path);

// Adds one element to a non-empty block list: before the element at index at,
// or at the end when append is set (at is then ignored). The value may be a
// Raw literal (JSON or YAML) describing a whole structure.
errs::Result<std::string> Insert(std::string_view data, const Path& path, int64_t at, bool append,
                                 const Value& value);

struct Outcome;

// One content parsed once, for callers that read and edit it more than once:
// nothing is parsed again (the members of a mapping looked into often are
// indexed once), and an edit hands back the document of its result as the
// proof parsed it. Copies share the content.
class Document {
public:
    // Accepts or refuses the text for editing, as every operation above does;
    // the purpose makes no difference. The options' secret test is the one
    // Leaves() uses.
    static errs::Result<Document> Parse(std::string content, const editkit::ParseOptions& opts = {});
    static constexpr editkit::Capabilities capabilities{.listElements = true};

    std::string_view content() const;

    // Every scalar leaf in document order, list elements and the expansions
    // of aliases included; members whose key occurs twice in their mapping
    // are left out with everything below them. Refused with ErrAliasBomb when
    // aliases would expand to more than 100000 visits. A leaf that an alias
    // expansion gives is marked AliasOfSecret when the anchored node is
    // secret: its own path is (by the test), or any leaf it gives where it
    // stands is (by the test or by this mark), or the listing never saw
    // where it stands. Without a test nothing is marked.
    errs::Result<std::vector<Leaf>> Leaves(const SecretTest& secret) const;
    // The same with the secret test the document was parsed with.
    errs::Result<std::vector<Leaf>> Leaves() const;
    // What stands at path, aliases followed; the empty path is the root
    // mapping. A missing path is KindNone without an error; a key that occurs
    // twice on the way is an error (ErrDuplicate).
    errs::Result<Found> Lookup(const Path& path) const;
    // The element count of the list at path, aliases followed; -1 when there
    // is none.
    int64_t Len(const Path& path) const;

    using Edit = editkit::Edit<Document>;
    // As Set, Unset and Insert; an unchanged content gives this document back.
    errs::Result<Edit> Set(const Path& path, const Value& value) const;
    errs::Result<Edit> Unset(const Path& path) const;
    errs::Result<Edit> Insert(const Path& path, int64_t at, bool append, const Value& value) const;

private:
    struct State;
    explicit Document(std::shared_ptr<const State> s) : s_(std::move(s)) {}
    errs::Result<Edit> edited(errs::Result<Outcome> o) const;
    std::shared_ptr<const State> s_;
};

static_assert(editkit::Editor<Document>);

}  // namespace yamlsplice
