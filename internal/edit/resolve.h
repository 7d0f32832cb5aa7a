// Key resolution (full paths and short keys) and reading, beyond what the
// face (edit/edit.h) declares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edit/doc.h"
#include "edit/edit.h"

namespace edit {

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

// Resolve with the file path in front of every error.
errs::Result<Target> resolve(const Doc& d, std::string_view key);
// Whether the path runs through a sequence element.
bool inSeq(const Doc& d, const KeyPath& path);

bool hasPrefix(const Doc& d, const KeyPath& path, const KeyPath& prefix);

}  // namespace edit
