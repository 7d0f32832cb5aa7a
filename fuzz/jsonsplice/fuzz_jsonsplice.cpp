// Feeds arbitrary content, a path and a value to every operation of the JSON
// editor. Each must either refuse or return content whose tree, as a plain
// nlohmann/json DOM, is the input's tree with exactly the requested change.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "jsonsplice/jsonsplice.h"

namespace {

using ojson = nlohmann::ordered_json;
using jsonsplice::Path;

// Aborting is what makes libFuzzer record the input as a crash. Since it does not return, callers
// can use a pointer right after the check that calls this on null.
[[noreturn]] void fail(const char* what, const std::string& in, const std::string& out) {
    std::fprintf(stderr, "%s\n--- input ---\n%s\n--- output ---\n%s\n", what, in.c_str(), out.c_str());
    std::abort();
}

// The result is a view into the caller's bytes, so those must outlive it.
std::string_view withoutBom(std::string_view s) {
    return s.substr(0, 3) == "\xEF\xBB\xBF" ? s.substr(3) : s;
}

// The DOM of text, or nothing when nlohmann refuses it or it repeats a key in
// some object (the DOM would keep only one of them).
bool dom(std::string_view text, ojson* out) {
    // One set of names per object still open, innermost last, so the same name at different depths
    // is no repeat: {"a":{"a":1}} passes, {"a":1,"a":2} does not.
    std::vector<std::set<std::string>> keys;
    bool repeated = false;
    auto watch = [&](int, ojson::parse_event_t ev, ojson& parsed) {
        if (ev == ojson::parse_event_t::object_start) keys.emplace_back();
        if (ev == ojson::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        if (ev == ojson::parse_event_t::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
            repeated = true;
        // Returning true keeps the parsed value; false would drop it from the DOM.
        return true;
    };
    try {
        *out = ojson::parse(text.begin(), text.end(), watch);
    } catch (const std::exception&) {
        // A failed parse leaves *out as it was, while a repeated key returns false with *out
        // already filled.
        return false;
    }
    return !repeated;
}

// False means that a raw text is no usable JSON by the rules of dom(); the callers then skip the
// comparison.
bool valueDom(const jsonsplice::Value& v, ojson* out) {
    if (const auto* raw = std::get_if<jsonsplice::Raw>(&v)) return dom(raw->text, out);
    if (std::holds_alternative<std::monostate>(v)) {
        *out = nullptr;
        return true;
    }
    std::visit([&](const auto& x) {
        // The visitor is compiled for every alternative, so the two handled above must be excluded
        // here although they cannot arrive at run time.
        if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, jsonsplice::Raw> &&
                      !std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
            *out = x;
    }, v);
    return true;
}

// The node at path (objects by key, arrays by index), or null.
ojson* at(ojson& root, const Path& path, size_t count) {
    // count lets a caller stop early: path.size() - 1 gives the parent of the last segment, and 0
    // gives the root itself.
    ojson* cur = &root;
    for (size_t i = 0; i < count; ++i) {
        if (cur->is_object()) {
            auto it = cur->find(path[i]);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            char* end = nullptr;
            unsigned long idx = std::strtoul(path[i].c_str(), &end, 10);
            // "1x" stops at the x and is refused; "-1" wraps to a huge number and fails the range
            // test.
            if (*end != '\0' || idx >= cur->size()) return nullptr;
            cur = &(*cur)[idx];
        } else {
            return nullptr;
        }
    }
    return cur;
}

void expectSet(ojson& root, const Path& path, const ojson& value) {
    ojson* cur = &root;
    for (size_t i = 0; i < path.size(); ++i) {
        ojson* next = at(*cur, Path{path[i]}, 1);
        if (!next) {
            ojson v = value;
            // Wraps the value from the innermost missing level outwards. For a.b.c on {"a":{}}, b
            // is missing at i = 1, so v becomes {"c":value} and is stored under b. When only the
            // last segment is missing, the loop does not run.
            for (size_t j = path.size(); j-- > i + 1;) v = ojson{{path[j], v}};
            (*cur)[path[i]] = v;
            return;
        }
        cur = next;
    }
    *cur = value;
}

void check(const std::string& in, const std::string& out, const ojson& want) {
    ojson got;
    if (withoutBom(in).size() != in.size() && out.substr(0, 3) != "\xEF\xBB\xBF")
        fail("byte-order mark lost", in, out);
    if (!dom(withoutBom(out), &got)) fail("result does not parse", in, out);
    // ordered_json compares members in sequence, so a changed member order fails too. Numbers
    // compare by value, so 1 and 1.0 count as equal.
    if (got != want) fail("result differs by more than the edit", in, out);
}

jsonsplice::Value makeValue(FuzzedDataProvider& fdp) {
    switch (fdp.ConsumeIntegralInRange(0, 6)) {
        case 0: return std::monostate{};
        case 1: return fdp.ConsumeBool();
        case 2: return fdp.ConsumeIntegral<int64_t>();
        case 3: return fdp.ConsumeIntegral<uint64_t>();
        // The provider draws from the finite range, so no NaN, which would differ from itself in
        // check(), comes from here.
        case 4: return fdp.ConsumeFloatingPoint<double>();
        case 5: return fdp.ConsumeRandomLengthString(32);
        default: return jsonsplice::Raw{fdp.ConsumeRandomLengthString(64)};
    }
}

// There is at least one segment, even for empty text, which gives one empty name; the unset case
// relies on this for path.back() and path.size() - 1. "a..b" gives "a", "" and "b".
Path makePath(FuzzedDataProvider& fdp) {
    Path path;
    std::string text = fdp.ConsumeRandomLengthString(48);
    size_t from = 0;
    for (;;) {
        size_t dot = text.find('.', from);
        path.push_back(text.substr(from, dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    // The order of these draws is the input format: changing it gives every saved input another
    // meaning. The content comes last because it takes all remaining bytes.
    const int op = fdp.ConsumeIntegralInRange(0, 4);
    const Path path = makePath(fdp);
    const jsonsplice::Value value = makeValue(fdp);
    // The range reaches below zero and past the end of short arrays, so that refusals are
    // exercised too.
    const int64_t index = fdp.ConsumeIntegralInRange<int64_t>(-2, 8);
    const std::string content = fdp.ConsumeRemainingBytesAsString();

    // Only contents that the DOM reads the same way can be compared; a blank
    // content counts as an empty object.
    ojson before;
    const bool comparable = dom(withoutBom(content), &before);
    const bool blank = withoutBom(content).find_first_not_of(" \t\r\n") == std::string_view::npos;
    // Needed because dom() may have stored a DOM with a repeated key dropped; blank content must
    // start from {}.
    if (!comparable) before = ojson::object();

    switch (op) {
        case 0: {
            auto leaves = jsonsplice::Leaves(content);
            auto found = jsonsplice::Lookup(content, path);
            auto doc = jsonsplice::Document::Parse(content);
            // Fires only when Leaves accepts what Parse refuses; the reverse is let through.
            if (doc.ok() != leaves.ok() && leaves.ok()) fail("Document and Leaves disagree", content, "");
            if (found.ok() && found.value().Kind == editkit::KindScalar && comparable) {
                const ojson* node = at(before, path, path.size());
                if (!node || node->is_structured()) fail("Lookup found a scalar the DOM lacks", content, "");
            }
            break;
        }
        case 1: {
            auto r = jsonsplice::Set(content, path, value);
            ojson v;
            if (r.ok() && (comparable || blank) && valueDom(value, &v)) {
                // Turns before into the expected tree in place; each run does one operation, so no
                // copy is kept.
                expectSet(before, path, v);
                check(content, r.value(), before);
            }
            break;
        }
        case 2: {
            auto r = jsonsplice::Unset(content, path);
            if (r.ok() && comparable) {
                if (r.value().removed) {
                    ojson* parent = at(before, path, path.size() - 1);
                    if (!parent) fail("removed a member the DOM lacks", content, r.value().content);
                    if (parent->is_object())
                        parent->erase(path.back());
                    else
                        parent->erase(std::strtoul(path.back().c_str(), nullptr, 10));
                } else if (r.value().content != content) {
                    // A call that reports nothing removed must return the very same bytes, not
                    // just an equal tree.
                    fail("unchanged result differs", content, r.value().content);
                }
                check(content, r.value().content, before);
            }
            break;
        }
        default: {
            const bool append = op == 3;
            auto r = jsonsplice::Insert(content, path, index, append, value);
            ojson v;
            if (r.ok() && comparable && valueDom(value, &v)) {
                ojson* arr = at(before, path, path.size());
                if (!arr || !arr->is_array()) fail("inserted into something that is not an array", content, r.value());
                // Appending ignores index: for [1,2] pos is 2, the end, while index 1 puts the
                // value between the two.
                const size_t pos = append ? arr->size() : static_cast<size_t>(index);
                arr->insert(arr->begin() + static_cast<std::ptrdiff_t>(pos), v);
                check(content, r.value(), before);
            }
            break;
        }
    }
    return 0;
}
