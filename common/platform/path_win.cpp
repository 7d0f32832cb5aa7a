#include "platform/path.h"

#include <vector>

#include "platform/env.h"
#include "platform/path_lexical.h"
#include "platform/win_internal.h"
#include "unicode/utf8.h"

namespace platform {

namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The end of the component that starts at from.
size_t componentEnd(std::string_view path, size_t from) {
    while (from < path.size() && !isSep(path[from])) ++from;
    return from;
}

// The length of the volume at the start of a path: "C:", a UNC share
// (\\server\share), or a device path (\\?\C:, \\?\UNC\server\share); 0 when
// there is none.
size_t volumeLength(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && isLetter(path[0])) return 2;
    if (path.size() < 3 || !isSep(path[0]) || !isSep(path[1]) || isSep(path[2])) return 0;
    size_t at = componentEnd(path, 2);
    std::string_view first = path.substr(2, at - 2);
    if (first == "?" || first == ".") {
        if (at >= path.size()) return path.size();
        size_t next = componentEnd(path, at + 1);
        if (path.substr(at + 1, next - at - 1) != "UNC") return next;
        at = next;
        if (at < path.size()) at = componentEnd(path, at + 1);  // the server
    }
    if (at >= path.size()) return path.size();
    return componentEnd(path, at + 1);  // the share
}

std::string withBackslashes(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

}  // namespace

std::string CleanPath(std::string_view path) {
    const size_t vol = volumeLength(path);
    const std::string volume = withBackslashes(path.substr(0, vol));
    std::string_view rest = path.substr(vol);
    // A UNC share is always rooted.
    const bool rooted = (!rest.empty() && isSep(rest.front())) || (vol > 2);
    const std::vector<std::string_view> parts = FoldComponents(rest, rooted, isSep);
    std::string out = volume;
    if (rooted && !(vol > 2 && parts.empty())) out += '\\';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '\\';
        out += parts[i];
    }
    if (out.empty()) return ".";
    if (out == volume && vol == 2) out += '.';  // "C:" alone is the drive's working directory
    return out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty() && name.empty()) return "";
    if (dir.empty()) return CleanPath(name);
    if (name.empty()) return CleanPath(dir);
    std::string joined(dir);
    if (!isSep(joined.back())) joined += '\\';
    joined += name;
    return CleanPath(joined);
}

std::string DirName(std::string_view path) {
    const size_t vol = volumeLength(path);
    size_t sep = path.size();
    while (sep > vol && !isSep(path[sep - 1])) --sep;
    return CleanPath(std::string(path.substr(0, sep)) + (sep == vol ? "." : ""));
}

std::string BaseName(std::string_view path) {
    const size_t vol = volumeLength(path);
    size_t sep = path.size();
    while (sep > vol && !isSep(path[sep - 1])) --sep;
    return std::string(path.substr(sep));
}

bool IsAbs(std::string_view path) {
    const size_t vol = volumeLength(path);
    if (vol > 2) return true;
    return vol == 2 && path.size() > 2 && isSep(path[2]);
}

errs::Result<std::string> AbsPath(std::string_view path) {
    if (IsAbs(path)) return CleanPath(path);
    if (path.empty()) {
        auto wd = WorkingDir();
        if (!wd.ok()) return wd.error();
        return CleanPath(wd.value());
    }
    // A path rooted on the current drive (\x) or relative to another drive's
    // working directory (D:x) is the system's to resolve.
    auto wide = winPath("realpath", std::string(path));
    if (!wide.ok()) return wide.error();
    DWORD n = ::GetFullPathNameW(wide.value().c_str(), 0, nullptr, nullptr);
    if (n == 0) return lastError("realpath", std::string(path));
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(wide.value().c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return lastError("realpath", std::string(path));
    full.resize(n);
    return CleanPath(withoutLongPrefix(full));
}

// Windows' own path parsing folds "." and ".." before any link is met.
errs::Result<std::string> SystemAbsPath(std::string_view path) { return AbsPath(path); }

// A drive's root (C:\), a share's root (\\srv\share) or the root of the
// current drive (\).
bool IsFileSystemRoot(std::string_view path) {
    if (!IsAbs(path) && !(path.size() >= 1 && isSep(path[0]))) return false;
    const std::string clean = CleanPath(path);
    const size_t vol = volumeLength(clean);
    std::string_view rest = std::string_view(clean).substr(vol);
    while (!rest.empty() && isSep(rest.front())) rest.remove_prefix(1);
    return rest.empty();
}

bool PathWithin(std::string_view root, std::string_view path) {
    std::string r = unicode::toLower(CleanPath(root)), p = unicode::toLower(CleanPath(path));
    if (r == p) return true;
    if (!r.empty() && r.back() != '\\') r += '\\';
    return p.starts_with(r);
}

std::string PathFromURIPath(std::string_view path) { return CleanPath(withBackslashes(path)); }

std::optional<std::string> RemotePathFromURI(std::string_view host, std::string_view path) {
    return CleanPath("\\\\" + std::string(host) + withBackslashes(path));
}

}  // namespace platform
