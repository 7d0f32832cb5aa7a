// Key resolution (full paths and short keys) and reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edit/doc.h"

namespace edit {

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

// A short key that matches several leaves.
struct AmbiguousError {
    std::string Key;
    std::vector<Entry> Matches;
};
errs::Error newAmbiguousError(std::string key, std::vector<Entry> matches);

// A short key that matches nothing where no new top-level key may be made
// (INI), or an INI key without a section. Counts as ErrNoKey and as its cause.
struct NoTopKeyError {
    std::string Key;
    errs::Error cause;
};
errs::Error newNoTopKeyError(std::string key, errs::Error cause = {});

// The target of a key text against the document.
errs::Result<Target> Resolve(const Doc& d, std::string_view key);
// Resolve with the file path in front of every error.
errs::Result<Target> resolve(const Doc& d, std::string_view key);
// Whether the path runs through a sequence element.
bool inSeq(const Doc& d, const KeyPath& path);

errs::Result<GetResult> Get(const Doc& d, std::string_view key);
// The document's leaves below the prefix (all for the empty prefix); errors
// name the file.
errs::Result<std::vector<Entry>> List(const Doc& d, const KeyPath& prefix);
bool hasPrefix(const Doc& d, const KeyPath& path, const KeyPath& prefix);

}  // namespace edit
