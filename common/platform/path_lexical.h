// The part of cleaning a path that is the same on every system.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

// The components of path between separators, with empty ones and "." dropped
// and each ".." folded into the component before it; a ".." that reaches the
// root of a rooted path is dropped, one in a relative path is kept.
std::vector<std::string_view> FoldComponents(std::string_view path, bool rooted, bool (*isSeparator)(char));

}  // namespace platform
