// The TOML editor's sentinel errors and its duplicate-key record. Callers
// recognise them by identity through any wrapping.
#pragma once

#include <string>

#include "errs/errs.h"

namespace tomlsplice {

// A file or an edit the editor does not handle (UTF-16, dates, multi-line
// strings, structures the model cannot follow, ...).
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott TOML-forma");
// A key or a table defined twice.
inline const errs::Error ErrDuplicate = errs::Sentinel("duplikált kulcs");
// A path that does not lead to a scalar leaf where one is needed.
inline const errs::Error ErrNotScalar = errs::Sentinel("az útvonal nem skalár levélre mutat");

// A duplicate key or table; the message names both lines. Wraps ErrDuplicate.
struct dupError {
    std::string msg;
};

}  // namespace tomlsplice
