/*
 * Decides from key names, not from values, whether an entry is secret. IsSecret walks a path from
 * the leaf upwards and hands each name to secretSegment, which tries the name as one normalised
 * string and then as separate words. IsSecretLeaf adds the alias mark that a path alone cannot
 * show.
 */
#include "edit/secret.h"

#include <array>

#include "unicode/utf8.h"

namespace edit {

namespace {

// Found anywhere in the normalised name, so entries must be lower case and free of separators.
constexpr std::array<std::string_view, 13> secretWords = {
    "password", "passwd", "passphrase", "jelszo", "jelszó", "secret", "token",
    "apikey", "privatekey", "credential", "authorization", "bearer", "cookie"};
// Too short to search for inside names ("upward" contains pw), so these must equal a whole word.
constexpr std::array<std::string_view, 3> secretTokens = {"pass", "pwd", "pw"};
constexpr std::array<std::string_view, 6> passExceptions = {"bypass", "compass", "overpass",
                                                            "underpass", "surpass", "trespass"};

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string normalise(std::string_view segment) {
    std::string lower = unicode::toLower(segment);
    std::string out;
    out.reserve(lower.size());
    for (char c : lower)
        if (c != '_' && c != '-' && c != '.' && c != ' ') out += c;
    return out;
}

}  // namespace

// Splits at characters other than letters and digits and where a lower-case letter meets an
// upper-case one: "dbPwd" gives db and pwd, but "DBPwd" stays dbpwd.
std::vector<std::string> words(std::string_view segment) {
    std::vector<std::string> out;
    std::string current;
    bool prevLower = false;
    size_t i = 0;
    auto flush = [&] {
        if (!current.empty()) out.push_back(unicode::toLower(current));
        current.clear();
    };
    while (i < segment.size()) {
        size_t n;
        char32_t cp = unicode::decodeRune(segment, i, &n);
        bool valid = !(cp == 0xFFFD && n == 1 && static_cast<unsigned char>(segment[i]) >= 0x80);
        if (valid && (unicode::isLetter(cp) || unicode::isDigit(cp))) {
            if (prevLower && unicode::isUpper(cp)) flush();
            current.append(segment.substr(i, n));
            prevLower = unicode::isLower(cp);
        } else {
            flush();
            prevLower = false;
        }
        i += n;
    }
    flush();
    return out;
}

bool secretSegment(std::string_view segment) {
    std::string norm = normalise(segment);
    for (auto w : secretWords)
        if (norm.find(w) != std::string::npos) return true;
    for (const auto& w : words(segment))
        for (auto t : secretTokens)
            if (w == t) return true;
    // Catches joined names the word test misses: "dbpass" is secret, "bypass" is not.
    if (endsWith(norm, "pass") || endsWith(norm, "pwd")) {
        for (auto e : passExceptions)
            if (endsWith(norm, e)) return false;
        return true;
    }
    return false;
}

// A secret name above the leaf makes everything below it secret.
bool IsSecret(const KeyPath& path) {
    // The names from the leaf upwards, list indexes left out.
    const std::string* child = nullptr;  // the name below the current one, when joinable
    bool leafSeen = false;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const std::string& seg = *it;
        // An index leaves child as it is, so api.0.key is still joined as api.key.
        if (index(seg)) continue;
        // A name with a slash or backslash is judged only as the leaf; higher up it is skipped and
        // breaks the joining.
        const bool fileLike = seg.find('/') != std::string::npos || seg.find('\\') != std::string::npos;
        if (!leafSeen) {
            leafSeen = true;
            if (secretSegment(seg)) return true;
        } else if (!fileLike) {
            if (secretSegment(seg)) return true;
            // Normalising drops the dot, so key under api is tested as "apikey".
            if (child && secretSegment(seg + "." + *child)) return true;
        }
        child = fileLike ? nullptr : &seg;
    }
    return false;
}

bool IsSecretLeaf(const Entry& leaf) { return leaf.AliasOfSecret || IsSecret(leaf.Path); }

}  // namespace edit
