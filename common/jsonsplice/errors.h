// The JSON editor's refusals: the shared sentinels, two of them in its own
// wording, and the error of a path that steps into a null. Callers recognise
// them by identity through any wrapping.
#pragma once

#include <string>

#include "editkit/editor.h"
#include "errs/errs.h"

namespace jsonsplice {

// JSON the editor does not handle: comments, trailing commas, UTF-16.
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott JSON-forma", editkit::ErrUnsupported);
// An array index past the end.
inline const errs::Error ErrNoIndex = errs::Sentinel("nincs ilyen indexű tömbelem", editkit::ErrNoIndex);
// A key on the addressed path that occurs twice in its object.
using editkit::ErrDuplicate;
// A path that does not lead to a scalar leaf (or to the array it needs).
using editkit::ErrNotScalar;

// A path that tries to step into a null. It wraps ErrNotScalar, so a test for
// that sentinel matches it too; the write operations tell it apart with
// isNullStep, because a null parent means "the path cannot exist".
struct NullStepError {
    std::string msg;
};

// Whether err is, or wraps, a NullStepError.
inline bool isNullStep(const errs::Error& err) { return errs::As<NullStepError>(err) != nullptr; }

}  // namespace jsonsplice
