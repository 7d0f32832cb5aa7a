/*
 * Walks from a root to a directory below it one component at a time, so that each step can refuse
 * a link; the platform's own Open and descend do the opening.
 */
#include "platform/dir.h"

namespace platform {

namespace {

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace

errs::Result<Dir> Dir::OpenBeneath(const std::string& root, std::string_view rel) {
    auto opened = Open(root);
    if (!opened.ok()) return opened.error();
    Dir dir = std::move(opened.value());
    size_t start = 0;
    while (start < rel.size()) {
        size_t end = start;
        while (end < rel.size() && !isSeparator(rel[end])) ++end;
        const std::string name(rel.substr(start, end - start));
        start = end + 1;
        // Repeated separators give empty names: "a//./b" descends into a, then into b.
        if (name.empty() || name == ".") continue;
        // Climbing out would leave the folder the way was checked from.
        if (name == "..")
            return errs::Errorf("%s: %w", dir.PathOf(name), ErrLinkInPath);
        if (auto err = dir.descend(name)) return err;
    }
    return dir;
}

}  // namespace platform
