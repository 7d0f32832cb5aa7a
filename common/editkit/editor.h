// The contract every format editor meets: one vocabulary of paths, kinds,
// leaves, lookups and values, the sentinel errors every editor's refusals are
// recognised by, and the Editor concept a parsed document satisfies.
//
// An editor keeps its own wording: its sentinels print as it always did, but
// each wraps the shared one here, so errs::Is(err, editkit::ErrUnsupported)
// holds whichever format refused.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "errs/errs.h"

namespace editkit {

// A key path: the keys and list indexes from the root, one segment each.
using Path = std::vector<std::string>;

// A 1-based line number; 0 where there is no line.
using LineNo = int64_t;

// What a path points at.
enum Kind : uint8_t {
    KindNone = 0,
    KindScalar = 1,
    KindMap = 2,  // object, mapping, table, section
    KindSeq = 3,  // array, list
};

// One scalar leaf, in document order.
struct Leaf {
    std::vector<std::string> Path;  // list elements as decimal indexes
    std::string Value;              // decoded text, a number as written
    LineNo Line = 0;                // the line of its key or element
    std::string Tag;                // "!!str", "!!int", "!!float", "!!bool", "!!null", ...
    // The last line its value text stands on (a multi-line string, a value
    // below its key); 0 when that is Line.
    LineNo EndLine = 0;
    // Reached through an alias of a node that is secret: the value is secret
    // whatever the leaf's own name.
    bool AliasOfSecret = false;
};

// What a lookup finds. Value and Tag only for scalars; KindNone with line 0
// when nothing is at the path.
struct Found {
    editkit::Kind Kind = KindNone;
    std::string Value;
    std::string Tag;
    LineNo Line = 0;
    bool ViaAlias = false;  // an alias lies on the way
    bool Documents = false;  // the list of a file's documents (KindSeq), not a list of the content
};

// A literal given in JSON syntax, written as the value it denotes.
struct Raw {
    std::string text;
    bool operator==(const Raw&) const = default;
};

// A value to write. uint64_t only for integers above the signed range;
// monostate is null, which only JSON writes.
using Value = std::variant<std::string, int64_t, uint64_t, double, bool, Raw, std::monostate>;

// What an edit hands back: the document of the new content, built by the
// proof, and for an unset whether anything was removed.
template <class D>
struct Edit {
    Edit() = default;
    Edit(D r, bool rm = false, std::string n = {}, std::vector<Path> also = {})
        : result(std::move(r)), removed(rm), note(std::move(n)), alsoChanged(std::move(also)) {}

    D result;
    bool removed = false;
    // How the value had to be written otherwise than asked, for the report
    // (e.g. a string in another form); empty when there is nothing to say.
    std::string note;
    // Other paths whose value changes with the edit (a format whose aliases
    // show one node under several paths).
    std::vector<Path> alsoChanged;
};

// Whether a content is parsed for reading only or for an edit as well; an edit
// on a document parsed for reading may cost one more parse.
enum class Purpose { read, edit };

// The code pages a format with a text encoding of its own is found in. Auto
// only asks to recognise the encoding; a parsed document holds one of the
// others.
enum class Encoding : int {
    Auto = 0,
    UTF8 = 1,
    Windows1250 = 2,
    Windows1252 = 3,
};

struct ParseOptions {
    Purpose purpose = Purpose::read;
    Encoding encoding = Encoding::Auto;  // formats with an encoding of their own
    // Which paths the caller holds secret, for a format whose aliases can
    // show one node's values under other paths: the leaves an alias of a
    // secret node gives are marked AliasOfSecret. Null: none is.
    bool (*secret)(const Path&) = nullptr;
};

// What a format offers beyond the operations every editor has.
struct Capabilities {
    bool sequences = true;      // the format has lists at all
    bool listElements = false;  // elements can be added to them (Len, Insert)
    bool typed = true;          // false: every value is text
    bool oneNumberType = false; // integers and floats are one number type
    bool newTopKeys = true;     // a key can be created at the top level
    bool encodings = false;     // text in code pages of its own (encoding(), text())
    // The key comparison of the format; null for byte equality.
    bool (*sameKey)(std::string_view, std::string_view) = nullptr;
};

// The refusals every editor shares, by meaning. The texts are the plain
// wording; an editor that says it differently wraps these.
inline const errs::Error ErrNotScalar = errs::Sentinel("az útvonal nem skalár levélre mutat");
inline const errs::Error ErrDuplicate = errs::Sentinel("duplikált kulcs");
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott szerkezet");
inline const errs::Error ErrNoIndex = errs::Sentinel("nincs ilyen indexű listaelem");
inline const errs::Error ErrNotRepresentable = errs::Sentinel("az érték nem ábrázolható a fájlban");

// A parsed document of one format: it owns its content, reads it without
// parsing again, and each edit plans one splice, proves it, and hands back
// the document of the result. An unchanged content gives the same document.
template <class D>
concept Editor = requires(std::string content, const ParseOptions& opts, const D& d, const Path& path,
                          const Value& value) {
    { D::Parse(std::move(content), opts) } -> std::same_as<errs::Result<D>>;
    { D::capabilities } -> std::convertible_to<const Capabilities&>;
    { d.content() } -> std::same_as<std::string_view>;
    { d.Leaves() } -> std::same_as<errs::Result<std::vector<Leaf>>>;
    // A missing path is KindNone without error.
    { d.Lookup(path) } -> std::same_as<errs::Result<Found>>;
    { d.Set(path, value) } -> std::same_as<errs::Result<Edit<D>>>;
    { d.Unset(path) } -> std::same_as<errs::Result<Edit<D>>>;
} && (!D::capabilities.listElements || requires(const D& d, const Path& path, int64_t at, bool append,
                                                 const Value& value) {
    // The element count of the list at path; -1 when there is none.
    { d.Len(path) } -> std::same_as<int64_t>;
    // An element before position at, or at the end when append.
    { d.Insert(path, at, append, value) } -> std::same_as<errs::Result<Edit<D>>>;
}) && (!D::capabilities.encodings || requires(const D& d, std::string_view bytes) {
    // The encoding in force (never Auto), and bytes in it as UTF-8 text.
    { d.encoding() } -> std::same_as<Encoding>;
    { d.text(bytes) } -> std::same_as<std::string>;
});

}  // namespace editkit
