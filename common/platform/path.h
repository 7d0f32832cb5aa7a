// Path texts in the system's own form: joining, cleaning, absolute paths.
#pragma once

#include <optional>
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

// The path made absolute the way the system itself will resolve it. On POSIX
// "." and ".." are left in place, for the kernel to apply after any link that
// stands before them (a/link/../b is not a/b); Windows folds them first, as
// its own path parsing does.
errs::Result<std::string> SystemAbsPath(std::string_view path);

// Whether path names the file system's root (on Windows also a drive's or a
// share's root), in any spelling.
bool IsFileSystemRoot(std::string_view path);

// Whether path is root itself or lies below it, by the texts alone (no
// file-system access), both cleaned first. On Windows letter case does not
// count (both are lower-cased) and either slash separates; elsewhere distinct
// spellings are distinct directories.
bool PathWithin(std::string_view root, std::string_view path);

// The local path that the path of a file URI names, percent-decoded and with
// its leading "/" removed ("C:/x" on Windows gives C:\x, "a/b" elsewhere
// gives /a/b), cleaned.
std::string PathFromURIPath(std::string_view path);
// The path of a folder on another machine named by a file URI's host and
// percent-decoded path: on Windows its UNC path (\\host\share\dir), cleaned;
// nullopt where the system reaches no other machine through a path.
std::optional<std::string> RemotePathFromURI(std::string_view host, std::string_view path);

}  // namespace platform
