/*
 * Answers questions about the process environment on POSIX, and maps the folder variables known
 * from Windows to local equivalents. The lookups go through Getenv, which keeps unset apart from
 * empty; nonEmpty merges the two where an empty value is of no use.
 */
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

namespace {

// A variable's value when it is set and not empty.
std::optional<std::string> nonEmpty(const char* name) {
    auto v = Getenv(name);
    if (!v || v->empty()) return std::nullopt;
    return v;
}

std::optional<std::string> configHome() {
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (auto xdg = nonEmpty("XDG_CONFIG_HOME"); xdg && xdg->front() == '/') return xdg;
#ifdef __APPLE__
    if (auto home = nonEmpty("HOME")) return *home + "/Library/Application Support";
#else
    if (auto home = nonEmpty("HOME")) return *home + "/.config";
#endif
    return std::nullopt;
}

}  // namespace

std::optional<std::string> StateHome() {
    // Like XDG_CONFIG_HOME, a relative XDG_STATE_HOME is ignored.
    if (auto xdg = nonEmpty("XDG_STATE_HOME"); xdg && xdg->front() == '/') return xdg;
    if (auto home = nonEmpty("HOME")) return *home + "/.local/state";
    return std::nullopt;
}

UserFolder UserFolderVar(const std::string& name) {
    // A set variable wins even when empty: APPDATA="" gives an empty path, while an unset APPDATA
    // with HOME=/home/u and no XDG_CONFIG_HOME gives /home/u/.config, except on Apple systems.
    if (auto v = Getenv(name)) return {v, true};
    if (name == "APPDATA") return {configHome(), true};
    if (name == "USERPROFILE") return {nonEmpty("HOME"), true};
    if (name == "LOCALAPPDATA") return {std::nullopt, false};
    return {std::nullopt, true};
}

errs::Result<std::string> WorkingDir() {
    std::string buf(PATH_MAX, '\0');
    if (!::getcwd(buf.data(), buf.size())) return osError("getcwd", ".", errno);
    // getcwd ends its text with a null byte, so the buffer is cut there.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

errs::Result<std::string> ExecutablePath() {
    std::string buf(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return osError("readlink", "/proc/self/exe", errno);
    // readlink writes no terminator; the count it returns is the only mark of where the path ends.
    buf.resize(static_cast<size_t>(n));
    return buf;
}

}  // namespace platform
