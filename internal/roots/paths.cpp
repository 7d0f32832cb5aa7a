/*
 * Holds the name rules of the write policy: which paths are refused as configuration, which
 * extensions may be written, and which errors mean that no root covers the file. Denied and
 * writableExt look at the text alone, so a link can hide the real name from them; Approve
 * therefore calls both again on the resolved path.
 */
#include <array>
#include <vector>

#include "platform/path.h"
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

// Lexical: separators and letter case as the system has them.
bool Within(std::string_view root, std::string_view path) { return platform::PathWithin(root, path); }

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
    // Directory names count in each position but the last, file names only in the last:
    // /p/.git/config splits into p, .git and config and is refused at .git, while a settings.json
    // is refused in whatever directory it lies.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        if (oneOf(pieces[i], deniedDirs)) return true;
    return oneOf(pieces.back(), deniedFiles);
}

bool writableExt(std::string_view path) {
    // Walks back to the last dot of the last element: a.yaml.bak yields .bak and false, and
    // conf.d/app stops at the slash.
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
