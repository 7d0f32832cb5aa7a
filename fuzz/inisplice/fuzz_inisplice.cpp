// Arbitrary bytes through every INI operation in every encoding. Besides not
// crashing, an edit must read back as asked: a set key holds the new value, a
// removed key is gone, and the file stays readable in the same encoding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "inisplice/document.h"
#include "inisplice/inisplice.h"

namespace {

// Input: one selector byte, then three fields each prefixed by its length
// byte (section, key, value), then the file content.
struct Input {
    uint8_t selector = 0;
    std::string_view fields[3];
    std::string_view content;
};

bool split(std::string_view data, Input* in) {
    if (data.empty()) return false;
    in->selector = static_cast<uint8_t>(data[0]);
    data.remove_prefix(1);
    for (auto& f : in->fields) {
        if (data.empty()) return false;
        size_t n = static_cast<uint8_t>(data[0]) % 16;
        data.remove_prefix(1);
        if (n > data.size()) return false;
        f = data.substr(0, n);
        data.remove_prefix(n);
    }
    in->content = data;
    return true;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Removing the first line may bring a byte-order mark or UTF-16 mark to the
// start of the file; the proof rightly refuses that.
bool secondLineLooksMarked(std::string_view content) {
    size_t lf = content.find('\n');
    if (lf == content.npos) return false;
    std::string_view rest = content.substr(lf + 1);
    return rest.starts_with("\xEF\xBB\xBF") || rest.starts_with("\xFF\xFE") || rest.starts_with("\xFE\xFF");
}

// A planned splice that its own proof rejects is a planning fault. Expected
// are only the warning about the encoding the next reading would recognise,
// and a mark that removing the first line would expose.
void checkProof(const errs::Error& err, std::string_view content, bool unset) {
    const std::string& text = err.text();
    if (!text.starts_with("belső ellenőrzés") || text.find("a következő olvasáskor") != std::string::npos) return;
    if (unset && secondLineLooksMarked(content)) return;
    std::fprintf(stderr, "%s\n", text.c_str());
    fail("a planned edit fails its proof");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Input in;
    if (!split(std::string_view(reinterpret_cast<const char*>(bytes), size), &in)) return 0;
    const auto enc = static_cast<inisplice::Encoding>(in.selector % 4);
    inisplice::Path path;
    if (!in.fields[0].empty()) path.emplace_back(in.fields[0]);
    path.emplace_back(in.fields[1]);
    if (in.selector & 0x80) path.emplace_back("x");  // also too deep paths
    const std::string value(in.fields[2]);

    const auto parsed = inisplice::parse(in.content, enc);
    auto leaves = inisplice::Leaves(in.content, enc);
    if (leaves.ok() != parsed.ok()) fail("Leaves fails exactly when parsing does");
    if (parsed.ok()) {
        for (const auto& leaf : leaves.value()) {
            auto found = inisplice::Lookup(in.content, leaf.Path, enc);
            if (!found.ok() || found.value().Kind != editkit::KindScalar || found.value().Value != leaf.Value)
                fail("every listed leaf is found with its value");
        }
    }
    (void)inisplice::Lookup(in.content, path, enc);

    auto set = inisplice::Set(in.content, path, value, enc);
    if (!set.ok()) checkProof(set.error(), in.content, false);
    if (set.ok()) {
        auto back = inisplice::Lookup(set.value(), path, enc);
        if (!back.ok() || back.value().Kind != editkit::KindScalar || back.value().Value != value)
            fail("a set key reads back with the new value");
    }
    auto unset = inisplice::Unset(in.content, path, enc);
    if (!unset.ok()) checkProof(unset.error(), in.content, true);
    if (unset.ok()) {
        if (!unset.value().Removed && unset.value().Data != in.content) fail("nothing removed, nothing changed");
        auto back = inisplice::Lookup(unset.value().Data, path, enc);
        // A one-segment path may now name duplicate sections; that error is fine.
        if (unset.value().Removed && back.ok() && back.value().Kind == editkit::KindScalar)
            fail("a removed key is gone");
    }
    return 0;
}
