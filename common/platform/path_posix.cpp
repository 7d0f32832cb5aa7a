/*
 * Handles POSIX paths as text, with "/" as the only separator. Most functions end in CleanPath,
 * which has FoldComponents resolve the components and joins them again; the file system is not
 * consulted. Only AbsPath and SystemAbsPath ask the system, for the working directory, and only
 * when the path is relative.
 */
#include "platform/path.h"

#include <vector>

#include "platform/env.h"
#include "platform/path_lexical.h"

namespace platform {

std::string CleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';
    const std::vector<std::string_view> parts = FoldComponents(path, rooted, [](char c) { return c == '/'; });
    std::string out = rooted ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    // Empty when a relative path folds away entirely, as "a/.." does.
    return out.empty() ? "." : out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty() && name.empty()) return "";
    if (dir.empty()) return CleanPath(name);
    if (name.empty()) return CleanPath(dir);
    std::string joined(dir);
    // A name with a leading slash still lands below dir: "a" and "/b" give "a/b".
    joined += '/';
    joined += name;
    return CleanPath(joined);
}

std::string DirName(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // The slash is kept so that "/a" gives "/" and not "."; CleanPath drops it elsewhere.
    return CleanPath(path.substr(0, slash + 1));
}

std::string BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    // Not cleaned first, so "a/b/" gives an empty name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsAbs(std::string_view path) { return !path.empty() && path.front() == '/'; }

errs::Result<std::string> AbsPath(std::string_view path) {
    if (IsAbs(path)) return CleanPath(path);
    auto wd = WorkingDir();
    if (!wd.ok()) return wd.error();
    return JoinPath(wd.value(), path);
}

errs::Result<std::string> SystemAbsPath(std::string_view path) {
    if (IsAbs(path)) return std::string(path);
    auto wd = WorkingDir();
    if (!wd.ok()) return wd.error();
    std::string out = wd.value();
    if (!out.ends_with('/')) out += '/';
    // Appended without cleaning, since folding ".." here could step over a link.
    out += path;
    return out;
}

bool IsFileSystemRoot(std::string_view path) { return IsAbs(path) && CleanPath(path) == "/"; }

bool PathWithin(std::string_view root, std::string_view path) {
    std::string r = CleanPath(root), p = CleanPath(path);
    if (r == p) return true;
    // The closing slash keeps "/a" from matching "/ab"; the root "/" has one already.
    if (r.back() != '/') r += '/';
    return p.starts_with(r);
}

// Appended rather than `"/" + std::string(path)`: GCC 12 at -O3 reports a
// false -Wrestrict overlap in the inlined operator+.
std::string PathFromURIPath(std::string_view path) {
    std::string rooted(1, '/');
    rooted += path;
    return CleanPath(rooted);
}

std::optional<std::string> RemotePathFromURI(std::string_view, std::string_view) { return std::nullopt; }

}  // namespace platform
