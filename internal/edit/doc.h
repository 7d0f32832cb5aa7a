// Doc: one loaded file bound to its format backend. A Doc is never changed by
// an edit: write operations return the new content in their Result.
#pragma once

#include <string>
#include <vector>

#include "edit/backend.h"
#include "errs/errs.h"

namespace edit {

struct Doc {
    std::string Path;
    std::string Data;
    bool Exists = false;
    // A line for the user about a copy left beside the file by an
    // interrupted save; empty when there is none.
    std::string Notice;
    std::vector<Entry> Leaves;
    BackendPtr backend;

    // The encoding's listing name (INI); empty for the other formats.
    std::string Encoding() const;
    // The backend's key comparison; byte equality when it has none.
    bool sameKey(std::string_view a, std::string_view b) const;
    // The backend's sequence length; -1 when it has none.
    int64_t seqLen(std::string_view data, const KeyPath& path) const;
    // False for INI, where every value is text.
    bool typed() const;
    // True for JSON, where integers and floats are one number type.
    bool jsonNumbers() const;
};

// A document of the content; the leaves are computed once here.
errs::Result<Doc> FromBytes(std::string path, std::string data, bool exists, BackendPtr backend);

}  // namespace edit
