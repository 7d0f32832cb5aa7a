// Making a Doc from content already read (the Doc itself is declared in the
// face, edit/edit.h).
#pragma once

#include <string>

#include "edit/backend.h"
#include "edit/edit.h"
#include "errs/errs.h"

namespace edit {

// A document of the content, parsed once for the purpose.
errs::Result<Doc> FromBytes(std::string path, std::string data, bool exists, BackendPtr backend,
                            Purpose purpose = Purpose::read);

}  // namespace edit
