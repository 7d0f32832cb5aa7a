#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/oserror.h"

namespace filestore {

errs::Error fileErr(const std::string& path, const errs::Error& err, bool write) {
    // Reported once, for the innermost path.
    if (!err || errs::As<permError>(err)) return err;
    if (!errs::Is(err, platform::ErrPermission)) return err;
    std::string text = errs::Sprintf(write ? msg::kNoWritePermission : msg::kNoReadPermission, path);
    return errs::Record(permError{path, write, err}, std::move(text), {err});
}

std::string dirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? std::string("/") : path.substr(0, end + 1);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace filestore
