#include "platform/env.h"
#include "platform/oserror.h"
#include "platform/win_internal.h"

namespace platform {

std::optional<std::string> Getenv(const std::string& name) {
    auto wname = widen(name);
    if (!wname || wname->empty()) return std::nullopt;
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD n = ::GetEnvironmentVariableW(wname->c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            return narrow(value);
        }
        value.assign(n, L'\0');  // n counts the terminating NUL here
    }
}

// The variables are this system's own: an unset one leaves the folder
// unknown, and the caller says which variable is missing.
UserFolder UserFolderVar(const std::string& name) { return {Getenv(name), true}; }

std::optional<std::string> StateHome() {
    auto local = Getenv("LOCALAPPDATA");
    if (!local || local->empty()) return std::nullopt;
    return local;
}

errs::Result<std::string> WorkingDir() {
    DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return lastError("getcwd", ".");
    std::wstring buf(n, L'\0');
    n = ::GetCurrentDirectoryW(n, buf.data());
    if (n == 0 || n >= buf.size()) return lastError("getcwd", ".");
    buf.resize(n);
    return narrow(buf);
}

errs::Result<std::string> ExecutablePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return lastError("readlink", "GetModuleFileNameW");
        if (n < buf.size()) {
            buf.resize(n);
            return withoutLongPrefix(buf);
        }
        buf.resize(buf.size() * 2);  // cut short: try a larger buffer
    }
}

}  // namespace platform
