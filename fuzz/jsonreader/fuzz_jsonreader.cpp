// Differential check of a candidate reader of edited texts, built on
// simdjson's On-Demand API, against the reader the proof uses: on every input
// both must accept or refuse alike and read the same value tree (numbers as
// their exact text, decoded strings, repeated member names, invalid UTF-8 and
// unpaired surrogate escapes as U+FFFD, nesting up to maxDepth, nothing after
// the one value).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "jsonsplice/document.h"
#include "jsonsplice/reader.h"
#include "jsonsplice/valuetree.h"

namespace {

using namespace jsonsplice;
namespace od = simdjson::ondemand;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// JSON's number grammar, and the range the proof's reader accepts: a number
// that reads as infinite is refused.
bool validNumber(std::string_view t) {
    size_t i = 0;
    bool far = false;
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (i < t.size() && t[i] >= '1' && t[i] <= '9') {
        while (i < t.size() && isDigit(t[i])) ++i;
    } else {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i >= t.size() || !isDigit(t[i])) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= t.size() || !isDigit(t[i])) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
        far = true;
    }
    if (i != t.size()) return false;
    if (far || t.size() > 300) {
        const std::string s(t);
        const double d = std::strtod(s.c_str(), nullptr);
        if (d - d != 0) return false;  // infinite
    }
    return true;
}

class SimdReader {
public:
    VTree tree;

    bool read(std::string_view text) {
        std::string storage;
        const std::string_view input = repaired(text, &storage);
        simdjson::padded_string padded(input);
        if (parser_.allocate(padded.size() + 64, maxDepth + 2)) return false;
        od::document doc;
        if (parser_.iterate(padded).get(doc)) return false;
        od::json_type type;
        if (doc.type().get(type)) return false;
        size_t root = 0;
        const bool container = type == od::json_type::object || type == od::json_type::array;
        if (container) {
            od::value v;
            if (doc.get_value().get(v)) return false;
            if (!value(v, 1, &root)) return false;
        } else {
            std::string_view raw;
            if (doc.raw_json_token().get(raw)) return false;
            // A scalar document is that one token and white space.
            std::string_view all = trimmed(input);
            while (!all.empty() && (all.front() == ' ' || all.front() == '\t' || all.front() == '\n' || all.front() == '\r'))
                all.remove_prefix(1);
            if (trimmed(raw) != all) return false;
            if (!scalar(type, trimmed(raw), &root, [&](std::string_view* s) { return !doc.get_string().get(*s); }))
                return false;
        }
        // Anything left after a container is trailing content.
        const char* rest = nullptr;
        if (container && !doc.current_location().get(rest)) return false;
        tree.root = root;
        return true;
    }

private:
    od::parser parser_;

    template <class GetString>
    bool scalar(od::json_type type, std::string_view raw, size_t* out, GetString getString) {
        switch (type) {
            case od::json_type::string: {
                std::string_view s;
                if (!getString(&s)) return false;
                *out = tree.add('s', s);
                return true;
            }
            case od::json_type::number:
                if (!validNumber(raw)) return false;
                *out = tree.add('n', raw);
                return true;
            case od::json_type::boolean:
                if (raw != "true" && raw != "false") return false;
                *out = tree.add('b', raw);
                return true;
            case od::json_type::null:
                if (raw != "null") return false;
                *out = tree.add('z');
                return true;
            default:
                return false;
        }
    }

    bool value(od::value v, size_t depth, size_t* out) {
        if (depth > maxDepth + 1) return false;
        od::json_type type;
        if (v.type().get(type)) return false;
        if (type == od::json_type::object) {
            od::object o;
            if (v.get_object().get(o)) return false;
            const size_t n = tree.add('{');
            std::vector<VKey> keys;
            std::vector<size_t> kids;
            for (auto field : o) {
                od::field f;
                if (std::move(field).get(f)) return false;
                std::string_view k;
                if (f.unescaped_key().get(k)) return false;
                keys.push_back(tree.keep(k));
                size_t kid = 0;
                if (!value(f.value(), depth + 1, &kid)) return false;
                kids.push_back(kid);
            }
            tree.setChildren(n, keys, kids);
            *out = n;
            return true;
        }
        if (type == od::json_type::array) {
            od::array a;
            if (v.get_array().get(a)) return false;
            const size_t n = tree.add('[');
            std::vector<VKey> keys;
            std::vector<size_t> kids;
            for (auto elem : a) {
                od::value e;
                if (std::move(elem).get(e)) return false;
                size_t kid = 0;
                if (!value(e, depth + 1, &kid)) return false;
                keys.push_back(VKey{});
                kids.push_back(kid);
            }
            tree.setChildren(n, keys, kids);
            *out = n;
            return true;
        }
        const std::string_view raw = trimmed(v.raw_json_token());
        return scalar(type, raw, out, [&](std::string_view* s) { return !v.get_string().get(*s); });
    }
};

[[noreturn]] void fail(const char* what, std::string_view in) {
    std::fprintf(stderr, "%s\n--- input ---\n%.*s\n", what, static_cast<int>(in.size()), in.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return 0;  // the proof strips the document's own
    // The proof's reader takes a NUL byte for the end of the text; the
    // scanner, which reads every edited text too, refuses one anywhere.
    if (text.find('\0') != std::string_view::npos) return 0;
    auto today = tokenTree(text);
    SimdReader simd;
    const bool accepted = simd.read(text);
    if (today.ok() != accepted) fail(accepted ? "only simdjson accepts" : "only the proof's reader accepts", text);
    if (accepted && !equalTree(today.value(), simd.tree)) fail("the trees differ", text);
    return 0;
}
