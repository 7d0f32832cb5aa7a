// The write operations: set, list elements (append and insert), unset, and
// saving their result. The operations only compute; Save writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "edit/doc.h"
#include "edit/resolve.h"
#include "filestore/filestore.h"

namespace edit {

struct Result {
    Target target;
    editkit::LineNo Line = 0;  // line of the written value in the new content; of the removed one for unset
    Node Old;               // what the path held before (for list elements: the list)
    std::string NewValue;   // read back from the new content
    std::string NewTag;
    Kind NewKind = KindNone;
    bool NewKey = false;
    bool Removed = false;
    std::optional<KeyPath> Elem;  // path of a new list element
    bool Changed = false;
    std::string_view Out;   // the complete new content, owned by after
    ModelPtr after;         // the model of the new content
    bool numeric = false;   // JSON: integers and floats are one number type

    void setOut(ModelPtr m);

    bool Compound() const;
    bool TypeChanged() const;
};

errs::Result<Result> Set(const Doc& d, std::string_view key, std::string_view text, std::string_view type,
                         bool json);
// append (index unused) or insert at index.
errs::Result<Result> addElem(const Doc& d, std::string_view key, std::string_view text, std::string_view type,
                             bool json, int64_t index, bool append);
errs::Result<Result> Unset(const Doc& d, std::string_view key);

// Writes the result's content to the document's file (nothing when it did not
// change), with a <file>.bak backup when asked.
errs::Error Save(const Doc& d, const Result& r, bool backup);
// The same at a place fixed beforehand (a file below a write root, written
// only while it is the approved file).
errs::Error SaveAt(const filestore::Place& place, const Doc& d, const Result& r, bool backup);

// The value handed to the backend for the text, typed by the forced type, the
// JSON-literal flag or the old (or neighbouring) node.
errs::Result<Value> value(const Doc& d, std::string_view text, std::string_view type, bool json, const Node& old);

}  // namespace edit
