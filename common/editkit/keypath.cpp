/*
 * Turns key paths into message text and checks their segments. CheckPath shows a path it refuses
 * through JoinPath, KeyText asks NeedsQuote about each segment, and ShortIndex narrows
 * CanonicalIndex, so changing a helper changes its caller too. The functions keep no state.
 */
#include "editkit/keypath.h"

#include <limits>

#include "unicode/utf8.h"

namespace editkit {

std::string JoinPath(const std::vector<std::string>& path, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < path.size(); ++i) {
        if (i > 0) out += '.';
        out += path[i];
    }
    return out;
}

bool NeedsQuote(std::string_view segment) {
    if (segment.find('.') != std::string_view::npos || segment.find('"') != std::string_view::npos) return true;
    // An empty segment is not quoted, so KeyText shows the segments a, empty, b as a..b.
    return !segment.empty() && unicode::trimSpace(segment).empty();
}

std::string KeyText(const std::vector<std::string>& path, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < path.size(); ++i) {
        if (i) out += '.';
        const std::string& seg = path[i];
        if (!NeedsQuote(seg)) {
            out += seg;
            continue;
        }
        out += '"';
        for (char c : seg) {
            // A backslash alone does not call for quotes: a\b stays bare, while a.b\c becomes
            // "a.b\\c".
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::string ShortLabel(std::string_view label, size_t max) {
    if (label.size() <= max) return std::string(label);
    // label[cut] is the first byte left out. With "aé" and max 2 it is the second byte of é, so
    // cut drops to 1 and the result is "a…".
    size_t cut = max;
    // Back off continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) --cut;
    return std::string(label.substr(0, cut)) + "…";
}

errs::Error CheckPath(const std::vector<std::string>& path, Segments rule) {
    if (path.empty()) return errs::New("üres kulcs");
    for (const std::string& seg : path) {
        if (seg.empty()) return errs::Errorf("hibás kulcs: %s (üres szegmens)", JoinPath(path));
        if (rule == Segments::ValidUTF8 && !unicode::validUTF8(seg)) return errs::New("hibás kulcs: nem érvényes UTF-8");
    }
    return {};
}

std::optional<int64_t> CanonicalIndex(std::string_view segment) {
    if (segment.empty() || (segment.size() > 1 && segment[0] == '0')) return std::nullopt;
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t v = 0;
    for (char c : segment) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests the bound before multiplying, so v cannot wrap: after 922337203685477580 a 7 still
        // fits and an 8 is refused.
        if (v > (limit - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return static_cast<int64_t>(v);
}

std::optional<size_t> ShortIndex(std::string_view segment) {
    // Nine digits reach at most 999999999, which fits size_t even at 32 bits.
    if (segment.size() > 9) return std::nullopt;
    auto v = CanonicalIndex(segment);
    if (!v) return std::nullopt;
    return static_cast<size_t>(*v);
}

}  // namespace editkit
