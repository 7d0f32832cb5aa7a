// Small text helpers of the registration command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace clientreg {

// The texts joined with sep between them.
inline std::string osszefuz(const std::vector<std::string>& list, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += sep;
        out += list[i];
    }
    return out;
}

}  // namespace clientreg
