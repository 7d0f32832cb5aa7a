// Arbitrary bytes as a TOML file and one edit chosen from the leading bytes:
// no crash, no hang, and every accepted edit reads back as exactly the change
// that was asked for.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tomlsplice/semantic.h"
#include "tomlsplice/tomlsplice.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

tomlsplice::Value pickValue(uint8_t kind) {
    switch (kind % 12) {
    case 0: return int64_t{kind} * 1000 - 7;
    case 1: return kind / 3.0;
    case 2: return kind % 2 == 0;
    case 3: return std::string("it's \"x\"\n\x01");
    case 4: return std::string("plain");
    // Texts that test the forms of multi-line strings: quotes that would end
    // them, white space a line-ending backslash would trim, line breaks of
    // either kind, a line break first.
    case 5: return std::string("a'''b\"\"\"c\"");
    case 6: return std::string(" lead\n\ttab '");
    case 7: return std::string("\nfirst line\r\nsecond\\");
    case 8: return std::string("a rather long line of words that wraps somewhere along the way, more than once");
    case 9: return std::string("\"");
    case 10: return std::string();
    default: return -0.0;
    }
}

tomlsplice::SValue semantic(const tomlsplice::Value& v) {
    tomlsplice::SValue s;
    if (auto* b = std::get_if<bool>(&v)) s.type = tomlsplice::SValue::Bool, s.b = *b;
    if (auto* i = std::get_if<int64_t>(&v)) s.type = tomlsplice::SValue::Int, s.i = *i;
    if (auto* d = std::get_if<double>(&v)) s.type = tomlsplice::SValue::Float, s.f = *d;
    if (auto* t = std::get_if<std::string>(&v)) s.type = tomlsplice::SValue::Str, s.s = *t;
    return s;
}

bool decode(std::string_view text, tomlsplice::SValue* v) {
    int line = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return tomlsplice::decodeTOML(text, v, &line);
}

// Every leaf the edit did not aim at is still there, as it was.
void othersKept(const std::vector<tomlsplice::Leaf>& before, std::string_view edited,
                const std::vector<std::string>& path) {
    auto after = tomlsplice::Leaves(edited);
    check(after.ok());
    for (const auto& leaf : before) {
        if (leaf.Path == path) continue;
        bool kept = false;
        for (const auto& now : after.value())
            if (now.Path == leaf.Path) kept = now.Value == leaf.Value && now.Tag == leaf.Tag;
        check(kept);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    uint8_t op = data[0], pick = data[1], kind = data[2];
    std::string_view content(reinterpret_cast<const char*>(data + 3), size - 3);

    auto leaves = tomlsplice::Leaves(content);
    if (!leaves.ok() || leaves.value().empty()) {
        (void)tomlsplice::Set(content, {"new", "key"}, pickValue(kind));
        return 0;
    }
    const auto& leaf = leaves.value()[pick % leaves.value().size()];
    std::vector<std::string> path = leaf.Path;
    if (op % 3 == 2) path.push_back(op % 2 ? "fresh" : "0");

    tomlsplice::SValue before;
    check(decode(content, &before));
    if (op % 3 == 1) {
        auto got = tomlsplice::Unset(content, path);
        if (!got.ok() || !got.value().removed) return 0;
        auto after = tomlsplice::Lookup(got.value().content, path);
        check(after.ok() && after.value().Kind == tomlsplice::KindNone);
        othersKept(leaves.value(), got.value().content, path);
        return 0;
    }
    tomlsplice::Value v = pickValue(kind);
    auto got = tomlsplice::Set(content, path, v);
    if (!got.ok()) return 0;
    tomlsplice::SValue after, expected = before;
    check(decode(got.value(), &after));
    tomlsplice::expectSet(expected, path, semantic(v));
    check(tomlsplice::equalValue(&expected, &after));
    auto found = tomlsplice::Lookup(got.value(), path);
    check(found.ok() && found.value().Kind == tomlsplice::KindScalar);
    othersKept(leaves.value(), got.value(), path);
    // Writing the same value again changes nothing.
    auto again = tomlsplice::Set(got.value(), path, v);
    check(again.ok() && again.value() == got.value());
    return 0;
}
