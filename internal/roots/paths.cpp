#include <array>
#include <vector>

#include "roots/roots.h"
#include "unicode/utf8.h"

namespace roots {

namespace {

constexpr std::array<std::string_view, 2> deniedDirs = {".claude", ".git"};
constexpr std::array<std::string_view, 4> deniedFiles = {".mcp.json", ".claude.json", "settings.json",
                                                         "settings.local.json"};
constexpr std::array<std::string_view, 5> writableExts = {".yaml", ".yml", ".json", ".toml", ".ini"};

bool isSep(char c) { return c == '/' || c == '\\'; }

bool oneOf(std::string_view piece, const auto& names) {
    for (auto n : names)
        if (unicode::equalFold(piece, n)) return true;
    return false;
}

}  // namespace

std::string cleanPath(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view piece = path.substr(i, j - i);
        i = j + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(piece);
            continue;
        }
        parts.push_back(piece);
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += '/';
        out += parts[k];
    }
    if (out.empty()) return std::string(".");
    return out;
}

// On this system distinct spellings are distinct directories: the comparison
// keeps the letter case.
bool Within(std::string_view root, std::string_view path) {
    std::string r = cleanPath(root), p = cleanPath(path);
    if (r == p) return true;
    if (!r.empty() && r.back() != '/') r += '/';
    return p.starts_with(r);
}

bool Denied(std::string_view path) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSep(path[i])) {
            if (i > start) pieces.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    if (pieces.empty()) return false;
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        if (oneOf(pieces[i], deniedDirs)) return true;
    return oneOf(pieces.back(), deniedFiles);
}

bool writableExt(std::string_view path) {
    for (size_t i = path.size(); i-- > 0;) {
        if (isSep(path[i])) return false;
        if (path[i] == '.') {
            std::string ext = unicode::toLower(path.substr(i));
            for (auto w : writableExts)
                if (ext == w) return true;
            return false;
        }
    }
    return false;
}

errs::Error deniedErr(const std::string& path) {
    return errs::Errorf(
        "%s: a Claude Code és a git saját konfigja (.claude és .git mappa, .mcp.json, .claude.json, settings.json, "
        "settings.local.json) MCP-ből nem írható; a parancssori brix-del írható",
        path);
}

bool GyokerHiba(const errs::Error& err) { return errs::Is(err, ErrNoRoot) || errs::Is(err, ErrNotUnderRoots); }

}  // namespace roots
