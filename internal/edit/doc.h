// Doc: one loaded file bound to its format backend and to the model its editor
// parsed once. A Doc is never changed by an edit: write operations return the
// new content in their Result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/backend.h"
#include "errs/errs.h"

namespace edit {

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

// A document of the content, parsed once for the purpose.
errs::Result<Doc> FromBytes(std::string path, std::string data, bool exists, BackendPtr backend,
                            Purpose purpose = Purpose::read);

}  // namespace edit
