#include <cerrno>
#include <cstdlib>
#include <limits.h>
#include <unistd.h>

#include "platform/env.h"
#include "platform/oserror.h"

namespace platform {

std::optional<std::string> Getenv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

errs::Result<std::string> WorkingDir() {
    std::string buf(PATH_MAX, '\0');
    if (!::getcwd(buf.data(), buf.size())) return osError("getcwd", ".", errno);
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

errs::Result<std::string> ExecutablePath() {
    std::string buf(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return osError("readlink", "/proc/self/exe", errno);
    buf.resize(static_cast<size_t>(n));
    return buf;
}

}  // namespace platform
