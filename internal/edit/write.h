// The write operations beyond what the face (edit/edit.h) declares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "edit/doc.h"
#include "edit/edit.h"
#include "edit/resolve.h"
#include "filestore/filestore.h"

namespace edit {

// The value handed to the backend for the text, typed by the forced type, the
// JSON-literal flag or the old (or neighbouring) node.
errs::Result<Value> value(const Doc& d, std::string_view text, std::string_view type, bool json, const Node& old);

}  // namespace edit
