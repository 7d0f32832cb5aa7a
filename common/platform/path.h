// Path texts in the system's own form: joining, cleaning, absolute paths.
#pragma once

#include <string>
#include <string_view>

#include "errs/errs.h"

namespace platform {

// The path lexically cleaned: repeated separators collapsed, "." and ".."
// resolved, no trailing separator; an empty path is ".".
std::string CleanPath(std::string_view path);
// The elements joined with the separator, empty ones skipped, then cleaned;
// nothing to join gives "".
std::string JoinPath(std::string_view dir, std::string_view name);
// The directory part of a path, cleaned.
std::string DirName(std::string_view path);
// The last element of a path.
std::string BaseName(std::string_view path);
bool IsAbs(std::string_view path);
// The path made absolute against the working directory, cleaned.
errs::Result<std::string> AbsPath(std::string_view path);

}  // namespace platform
