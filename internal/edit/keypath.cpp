/*
 * Turns a dotted key text into its segments and back. SplitKey walks the text one segment at a
 * time and leaves quoted ones to quotedSegment; quoting on the way back and the form of a list
 * index are decided by editkit. Errors about a malformed key quote the whole key.
 */
#include "edit/keypath.h"

#include "editkit/keypath.h"
#include "unicode/utf8.h"

namespace edit {

namespace {

struct Quoted {
    std::string segment;
    size_t end = 0;  // just after the closing quote
};

errs::Error badKey(std::string_view key, const char* why) {
    return errs::Errorf("hibás kulcs: %s (%s)", key, why);
}

// start is just after the opening quote. Reaching the end of the key without a closing quote is an
// error.
errs::Result<Quoted> quotedSegment(std::string_view key, size_t start) {
    Quoted q;
    size_t i = start;
    while (i < key.size()) {
        char c = key[i];
        if (c == '\\' && i + 1 < key.size() && (key[i + 1] == '"' || key[i + 1] == '\\')) {
            q.segment += key[i + 1];
            i += 2;
            continue;
        }
        if (c == '"') {
            q.end = i + 1;
            return q;
        }
        q.segment += c;
        ++i;
    }
    return badKey(key, "nyitva maradt idézőjel");
}

bool onlySpace(std::string_view s) { return unicode::trimSpace(s).empty(); }

}  // namespace

errs::Result<KeyPath> SplitKey(std::string_view key) {
    if (onlySpace(key)) return errs::New("üres kulcs");
    KeyPath path;
    size_t pos = 0;
    for (;;) {
        std::string segment;
        size_t end;
        // pos is always inside the key: an empty key was refused at the top and a trailing dot is
        // refused at the bottom.
        if (key[pos] == '"') {
            auto q = quotedSegment(key, pos + 1);
            if (!q.ok()) return q.error();
            segment = std::move(q.value().segment);
            end = q.value().end;
            if (end < key.size() && key[end] != '.')
                return badKey(key, "az idézőjel után pontnak kell jönnie");
        } else {
            size_t dot = key.find('.', pos);
            end = dot == std::string_view::npos ? key.size() : dot;
            segment = std::string(key.substr(pos, end - pos));
            // A quote is allowed only around a whole segment, so a"b is refused.
            if (segment.find('"') != std::string::npos)
                return badKey(key, "idézőjel a szegmens közepén; az egész szegmenst idézd");
        }
        if (segment.empty()) return badKey(key, "üres szegmens");
        path.push_back(std::move(segment));
        if (end == key.size()) return path;
        // In server.port the first segment ends at 6, so the next starts at 7.
        pos = end + 1;
        if (pos == key.size()) return badKey(key, "üres szegmens");
    }
}

bool needsQuote(std::string_view segment) { return editkit::NeedsQuote(segment); }

std::string JoinKey(const KeyPath& path) { return editkit::KeyText(path); }

// value may be null when only the yes or no matters; it is left untouched on false.
bool index(std::string_view segment, int64_t* value) {
    auto n = editkit::CanonicalIndex(segment);
    if (!n) return false;
    if (value) *value = *n;
    return true;
}

}  // namespace edit
