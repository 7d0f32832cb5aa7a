/*
 * Splits a path at the caller's separators and folds it by text alone, using the result as a
 * stack. The returned views point into path, whose text must outlive them.
 */
#include "platform/path_lexical.h"

namespace platform {

std::vector<std::string_view> FoldComponents(std::string_view path, bool rooted, bool (*isSeparator)(char)) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = at;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        std::string_view part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Relative "a/../../b" gives "..", "b"; rooted it gives just "b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            if (rooted) continue;  // nothing above the root
        }
        parts.push_back(part);
    }
    return parts;
}

}  // namespace platform
