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

#include "edit/edit.h"
#include "editkit/editor.h"
#include "errs/errs.h"

namespace edit {

struct UnsetOutcome {
    std::string out;
    bool removed = false;
};

// What an edit hands back: the model of the new content, built by the proof
// (so reading the result back parses nothing again); removed for unset.
struct Edited {
    ModelPtr model;
    bool removed = false;
    std::string note;  // the editor's note on how the value was written
    std::vector<KeyPath> alsoChanged = {};  // other paths whose value changes with it (aliases)
};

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

    // The text encoding in force, for a format with encodings of its own
    // (INI); nothing for the others, whose bytes are their text.
    virtual std::optional<Encoding> encoding() const { return std::nullopt; }
    // Bytes in that encoding as UTF-8 text.
    virtual std::string text(std::string_view bytes) const { return std::string(bytes); }

protected:
    virtual errs::Result<std::vector<Entry>> leaves() const = 0;

private:
    mutable std::once_flag leavesOnce_;
    mutable std::optional<errs::Result<std::vector<Entry>>> leaves_;
};

// The hint after a refusal to write a whole section or list, for a format
// without words of its own.
inline constexpr std::string_view kNotScalarHint =
    "csak egyetlen érték írható vagy törölhető; egy szekció vagy lista alatti leveleket a get listázza, a "
    "listaelemet indexszel kell címezni, pl. lista.0";

// What the edit core says and checks about one format beyond what its editor
// offers: its name, the hints that follow a refusal, the values it refuses in
// the edit core's own words, and the editor's error for a new key that needs
// a section above it.
struct Format {
    std::string_view name = "";
    std::string_view notScalarHint = kNotScalarHint;
    std::string_view noListHint = "";
    // The refusal of a value the format cannot hold; nil when it can.
    errs::Error (*refuse)(const KeyPath& path, const Value& v) = nullptr;
    const errs::Error* noTopKey = nullptr;
};

// One format: its editor's capabilities and the edit core's words for it.
class Backend {
public:
    Backend(const Format& format, const editkit::Capabilities& caps) : format_(format), caps_(caps) {}
    virtual ~Backend() = default;
    // Parses the content once; a content the editor refuses is an error.
    virtual errs::Result<ModelPtr> Parse(std::string data, Purpose purpose) const = 0;

    const Format& format() const { return format_; }
    std::string Name() const { return std::string(format_.name); }
    bool NewTopAllowed() const { return caps_.newTopKeys; }
    // Whether every value is text (INI): no types to keep or force.
    bool untyped() const { return !caps_.typed; }
    // Whether integers and floats are one number type (JSON).
    bool oneNumberType() const { return caps_.oneNumberType; }
    // Whether the format has sequences at all, and whether list elements can
    // be added to them (append, insert).
    bool hasSequences() const { return caps_.sequences; }
    bool listElements() const { return caps_.listElements; }
    // The format's key comparison; byte equality when it has none.
    bool sameKey(std::string_view a, std::string_view b) const {
        return caps_.sameKey ? caps_.sameKey(a, b) : a == b;
    }
    // What a user can do instead of writing a whole section or list, and
    // instead of adding a list element where the format has none.
    std::string_view notScalarHint() const { return format_.notScalarHint; }
    std::string_view noListHint() const { return format_.noListHint; }

    // One operation on a content parsed for it alone.
    errs::Result<std::vector<Entry>> Leaves(std::string_view data) const;
    errs::Result<Node> Lookup(std::string_view data, const KeyPath& path) const;
    errs::Result<std::string> Set(std::string_view data, const KeyPath& path, const Value& v) const;
    errs::Result<UnsetOutcome> Unset(std::string_view data, const KeyPath& path) const;
    errs::Result<std::string> Append(std::string_view data, const KeyPath& path, const Value& v) const;
    errs::Result<std::string> Insert(std::string_view data, const KeyPath& path, int64_t index,
                                     const Value& v) const;
    int64_t seqLen(std::string_view data, const KeyPath& path) const;

private:
    const Format& format_;
    editkit::Capabilities caps_;
};

// The backend for a file: the format (trimmed, case-insensitive) or else the
// extension decides; an encoding is allowed for INI only.
errs::Result<BackendPtr> ForPath(std::string_view path, std::string_view format, std::string_view encoding);

// The four backends.
BackendPtr newJSONBackend();
BackendPtr newYAMLBackend();
BackendPtr newTOMLBackend();
BackendPtr newINIBackend(Encoding enc);

}  // namespace edit
