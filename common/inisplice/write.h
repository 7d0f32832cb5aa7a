// Writing an INI file: Set and Unset change one key by splicing bytes into the
// text, in the file's own code page and style, and prove the result before
// handing it back. Every failure leaves the caller with no bytes to write.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "inisplice/document.h"
#include "inisplice/inisplice.h"

namespace inisplice {

// Building blocks of the two, over a parsed document.

// The bytes of a value; an unquoted target refuses what the reader would strip
// (edge blanks, an outer quote pair).
errs::Result<std::string> valueBytes(const doc& d, std::string_view text, std::string_view label, bool quoted);

struct keyBytes {
    std::string key;
    std::string value;
};
// The bytes of a new key line's name and value.
errs::Result<keyBytes> newKey(const doc& d, std::string_view name, std::string_view value, std::string_view label);
// The bytes of a new section's name.
errs::Result<std::string> newSection(const doc& d, std::string_view name, std::string_view label);

// The expected model of an edit: the model of the document it is made on,
// changed in one place. Compared item by item, so that no second model of a
// large file is ever built.
struct change {
    enum kind { none, value, remove, add };
    kind what = none;
    // value, remove: the key's line; add: the line before which the added
    // items stand (the line count: at the end).
    size_t at = 0;
    std::string_view val;     // value: the new value bytes
    std::vector<item> added;  // add: a key, or a header and its key
};

// The proof: the new bytes keep the byte-order mark, read back in the same
// encoding, would be recognised the same way next time, and hold exactly the
// expected sections and keys. The views of expected must stay valid.
errs::Error verify(const doc& d, std::string_view out, const change& expected, std::string_view label);
// As verify, and gives the reading of out the proof made (it refers into out).
errs::Result<doc> prove(const doc& d, std::string_view out, const change& expected, std::string_view label);

// An edit's outcome: the new bytes and the proof's reading of them; no bytes
// when nothing changed.
struct Outcome {
    std::unique_ptr<std::string> content;
    doc reread;
    bool removed = false;
};

// Set and Unset on a document already parsed.
errs::Result<Outcome> setOn(const doc& d, const Path& path, std::string_view value);
errs::Result<Outcome> unsetOn(const doc& d, const Path& path);

}  // namespace inisplice
