#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/oserror.h"
#include "platform/path.h"

namespace filestore {

errs::Error fileErr(const std::string& path, const errs::Error& err, bool write) {
    // Reported once, for the innermost path.
    if (!err || errs::As<permError>(err)) return err;
    if (!errs::Is(err, platform::ErrPermission)) return err;
    std::string text = errs::Sprintf(write ? msg::kNoWritePermission : msg::kNoReadPermission, path);
    return errs::Record(permError{path, write, err}, std::move(text), {err});
}

// The system's own separators (on Windows also "\" and a drive's "C:").
std::string dirOf(const std::string& path) { return platform::DirName(path); }

std::string baseOf(const std::string& path) { return platform::BaseName(path); }

}  // namespace filestore
