// The TOML editor's refusals (the shared sentinels, one in its own wording)
// and its duplicate-key record. Callers
// recognise them by identity through any wrapping.
#pragma once

#include <string>

#include "editkit/editor.h"
#include "errs/errs.h"

namespace tomlsplice {

// A file or an edit the editor does not handle (UTF-16, dates, structures
// the model cannot follow, ...).
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott TOML-forma", editkit::ErrUnsupported);
// A key or a table defined twice.
using editkit::ErrDuplicate;
// A path that does not lead to a scalar leaf where one is needed.
using editkit::ErrNotScalar;

// A duplicate key or table; the message names both lines. Wraps ErrDuplicate.
struct dupError {
    std::string msg;
};

}  // namespace tomlsplice
