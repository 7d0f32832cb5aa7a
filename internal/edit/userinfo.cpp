#include "edit/userinfo.h"

#include <algorithm>

namespace edit {

namespace {

struct span {
    size_t begin, end;
};

bool schemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Whether the authority of a URL ends at t[i]: at the start of the path,
// query or fragment, or at a character no URL holds unescaped (white space,
// quotes, brackets and the like), so that a URL inside other text ends
// where that text goes on. A JSON-escaped slash (\/) starts the path too.
bool endsAuthority(std::string_view t, size_t i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c <= 0x20 || c == 0x7F) return true;
    switch (c) {
        case '/': case '?': case '#': case '"': case '<': case '>':
        case '`': case '{': case '}': case '|': case '^': case '[': case ']':
            return true;
        case '\\':
            return i + 1 < t.size() && t[i + 1] == '/';
        default:
            return false;
    }
}

// The byte ranges of the non-empty passwords. The user information reaches
// up to the last @ of the authority, so a password holding an unescaped @
// is taken whole; an @ in the path or the query is not user information.
std::vector<span> passwordSpans(std::string_view t) {
    std::vector<span> out;
    size_t from = 0;
    while (from < t.size()) {
        const size_t plain = t.find("://", from), escaped = t.find(":\\/\\/", from);
        const size_t sep = std::min(plain, escaped);
        if (sep == std::string_view::npos) break;
        const size_t start = sep + (sep == plain ? 3 : 5);
        from = start;
        if (sep == 0 || !schemeChar(t[sep - 1])) continue;
        size_t end = start, at = std::string_view::npos;
        for (; end < t.size() && !endsAuthority(t, end); ++end)
            if (t[end] == '@') at = end;
        from = end;
        if (at == std::string_view::npos) continue;
        const size_t colon = t.find(':', start);
        if (colon < at && colon + 1 < at) out.push_back({colon + 1, at});
    }
    return out;
}

}  // namespace

std::string MaskURLPasswords(std::string_view text) {
    const auto spans = passwordSpans(text);
    if (spans.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    for (const span& s : spans) {
        out.append(text.substr(done, s.begin - done));
        out += "***";
        done = s.end;
    }
    out.append(text.substr(done));
    return out;
}

std::vector<std::string> urlPasswords(std::string_view text) {
    std::vector<std::string> out;
    for (const span& s : passwordSpans(text)) out.emplace_back(text.substr(s.begin, s.end - s.begin));
    return out;
}

}  // namespace edit
