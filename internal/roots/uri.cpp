/*
 * Turns a file URI sent by the client into a local path, or into an error that quotes the URI.
 * parseURI splits the text into scheme, host and path and decodes the last two only after the
 * split, so an encoded separator cannot shift a border. PathFromFileURI then accepts only the
 * scheme file, settles the host and leaves the final shape of the path to the platform layer.
 */
#include "platform/path.h"
#include "roots/roots.h"
#include "unicode/utf8.h"

namespace roots {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

errs::Result<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A % needs two more bytes. In a%4 it stands at index 1, and 1 + 2 is not below the size
        // 3, so both digits become -1 and the text is refused.
        int hi = i + 2 < s.size() ? hexValue(s[i + 1]) : -1;
        int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return errs::Errorf("hibás százalékos kódolás: %q", std::string(s.substr(i, 3)));
        // %C3 gives 12 * 16 + 3 = 195, a single byte. The result is not decoded again, so %2541
        // ends as %41.
        char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return errs::New("a kódolt útvonalban NUL bájt áll");
        out += c;
        i += 2;
    }
    return out;
}

bool schemeChar(char c, bool first) {
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

struct parsedURI {
    std::string scheme;
    std::string host;
    std::string path;
};

errs::Result<parsedURI> parseURI(std::string_view uri) {
    size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return errs::New("hiányzik a séma");
    // A Windows path such as C:/a passes here with the scheme C and is refused later, when the
    // scheme is compared with file.
    for (size_t i = 0; i < colon; ++i)
        if (!schemeChar(uri[i], i == 0)) return errs::New("hibás séma");
    parsedURI p;
    p.scheme = std::string(uri.substr(0, colon));
    std::string_view rest = uri.substr(colon + 1);
    // Query and fragment are no part of a path.
    size_t end = rest.find_first_of("?#");
    // The cut comes before decoding: /a%3Fb?x first loses ?x and then decodes to /a?b.
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        if (authority.find('@') != std::string_view::npos) return errs::New("felhasználónév az URI-ban");
        auto host = percentDecode(authority);
        if (!host.ok()) return host.error();
        p.host = host.value();
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    } else if (!rest.empty() && !rest.starts_with('/')) {
        // file:tmp and file:. are relative references: they name no folder.
        return errs::New("relatív hivatkozás, nem abszolút útvonal");
    }
    auto path = percentDecode(rest);
    if (!path.ok()) return path.error();
    p.path = std::move(path.value());
    return p;
}

}  // namespace

// file:///a/b and file://localhost/a/b both name /a/b (file:///C:/a names C:\a
// on Windows). A folder on another machine is a UNC path on Windows; where
// the system reaches none through a path, any other host is refused.
errs::Result<std::string> PathFromFileURI(std::string_view uri) {
    const std::string text(uri);
    auto parsed = parseURI(uri);
    if (!parsed.ok()) return errs::Errorf("%q: nem értelmezhető URI: %w", text, parsed.error());
    const parsedURI& p = parsed.value();
    if (!unicode::equalFold(p.scheme, "file")) return errs::Errorf("%q: csak file:// gyökeret fogadunk el", text);
    if (!p.host.empty() && !unicode::equalFold(p.host, "localhost")) {
        if (auto unc = platform::RemotePathFromURI(p.host, p.path)) return *unc;
        return errs::Errorf("%q: más gép (%s) mappája nem lehet írási gyökér; csak helyi file:// útvonalat fogadunk el",
                            text, p.host);
    }
    std::string_view path = p.path;
    if (path.starts_with('/')) path.remove_prefix(1);
    if (unicode::trimSpace(path).empty()) return errs::Errorf("%q: üres útvonal", text);
    // file:///. , file:///tmp/.. and the like are the root in disguise.
    std::string local = platform::PathFromURIPath(path);
    if (platform::IsFileSystemRoot(local)) return errs::Errorf("%q: üres útvonal", text);
    return local;
}

}  // namespace roots
