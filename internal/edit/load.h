// Loading a document from a file.
#pragma once

#include <string>
#include <string_view>

#include "edit/doc.h"

namespace edit {

// Chooses the backend, reads the file (a missing file is an empty document
// with Exists false) and parses it once for the purpose.
errs::Result<Doc> Load(const std::string& path, std::string_view format, std::string_view encoding,
                       Purpose purpose = Purpose::read);

}  // namespace edit
