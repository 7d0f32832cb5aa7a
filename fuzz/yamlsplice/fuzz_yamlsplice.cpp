// Feeds arbitrary bytes to the YAML editor. The input is one header line
// "op|path|type|value|index" followed by the YAML text; op is l (leaves),
// s (set), u (unset), a (append) or i (insert); path segments are separated
// by dots; type is s, i, f, b or r (a literal). Every operation must either
// refuse or return text that parses and whose leaves are the input's leaves
// with exactly the requested change, and that an independent reading of the
// text (straight from libyaml's events) finds to mean the input with exactly
// that change. The listing and the lookup must agree on every leaf; l also
// sets and unsets the first listed leaves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "support/yamlmeaning.h"
#include "yamlsplice/document.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/render.h"
#include "yamlsplice/yamlsplice.h"

namespace {

using yamlsplice::Path;

[[noreturn]] void fail(const char* what, const std::string& in, const std::string& out) {
    std::fprintf(stderr, "%s\n--- input ---\n%s\n--- output ---\n%s\n", what, in.c_str(), out.c_str());
    std::abort();
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

yamlsplice::Value makeValue(const std::string& type, const std::string& text) {
    if (type == "i") return yamlsplice::Value(static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
    if (type == "f") return yamlsplice::Value(std::strtod(text.c_str(), nullptr));
    if (type == "b") return yamlsplice::Value(text == "true");
    if (type == "r") return yamlsplice::Value(yamlsplice::Raw{text});
    return yamlsplice::Value(text);
}

// The value as the independent check takes it; nullopt for a literal, whose
// structure the check does not build.
std::optional<yamlmeaning::Typed> typedValue(const std::string& type, const yamlsplice::Value& v) {
    if (type == "r") return std::nullopt;
    return std::visit(
        [](const auto& x) -> std::optional<yamlmeaning::Typed> {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int64_t>) return yamlmeaning::typedInt(x);
            if constexpr (std::is_same_v<T, double>) return yamlmeaning::typedFloat(x);
            if constexpr (std::is_same_v<T, bool>) return yamlmeaning::typedBool(x);
            if constexpr (std::is_same_v<T, std::string>) return yamlmeaning::typedText(x);
            return std::nullopt;
        },
        v.rep());
}

// The output means the input with exactly the change, by a reading that
// shares nothing with the editor.
void checkMeaning(const std::string& in, const std::string& out, const yamlmeaning::Change& change) {
    auto before = yamlmeaning::Reading::Parse(in);
    if (!before.ok()) return;
    auto v = yamlmeaning::checkEdit(before, yamlmeaning::Reading::Parse(out), change);
    if (v.is == yamlmeaning::Verdict::Is::Wrong)
        fail(("the independent reading differs: " + v.detail).c_str(), in, out);
}

// path, value and tag of each leaf, without lines (edits move lines).
std::vector<std::string> leafTexts(const std::vector<yamlsplice::Leaf>& leaves, const Path& skip) {
    std::vector<std::string> out;
    for (const auto& l : leaves) {
        // The edited path and the sections on the way to it may change.
        bool related = l.Path.size() <= skip.size() && std::equal(l.Path.begin(), l.Path.end(), skip.begin());
        if (related) continue;
        std::string t;
        for (const auto& s : l.Path) t += s + '\x01';
        out.push_back(t + '\x02' + l.Value + '\x02' + l.Tag);
    }
    return out;
}

// The list at path in text, or null.
const yamlsplice::Node* listAt(const yamlsplice::Doc& d, const Path& path) {
    const yamlsplice::Node* cur = d.root;
    for (const auto& seg : path) {
        if (!cur) return nullptr;
        if (cur->isSeq()) {
            int64_t i = 0;
            if (!yamlsplice::canonicalIndex(seg, &i) || static_cast<uint64_t>(i) >= cur->content().size()) return nullptr;
            cur = cur->content()[static_cast<size_t>(i)];
        } else if (cur->isMap()) {
            const yamlsplice::Node* next = nullptr;
            for (size_t k = 0; k + 1 < cur->content().size(); k += 2)
                if (cur->content()[k]->isScalar() && cur->content()[k]->value() == seg) next = cur->content()[k + 1];
            cur = next;
        } else {
            return nullptr;
        }
    }
    return cur && cur->isSeq() ? cur : nullptr;
}

// Each leaf the listing shows is what a lookup of its path finds.
void checkReading(const std::string& in) {
    auto doc = yamlsplice::Document::Parse(in);
    if (!doc.ok()) return;
    // Any test will do: it only decides which leaves are marked.
    auto leaves = doc.value().Leaves([](const Path& p) { return !p.empty() && p.back().size() == 1; });
    if (!leaves.ok()) return;  // an alias bomb
    for (const auto& l : leaves.value()) {
        auto f = doc.value().Lookup(l.Path);
        if (!f.ok()) fail("a listed leaf cannot be looked up", in, f.error().text());
        if (f.value().Kind != yamlsplice::KindScalar || f.value().Value != l.Value || f.value().Tag != l.Tag ||
            f.value().Line != l.Line)
            fail("the lookup of a listed leaf finds something else", in, yamlsplice::joinPath(l.Path));
    }
}

void checkResult(const std::string& in, const std::string& out, const Path& path, bool sameLeavesExceptPath) {
    auto before = yamlsplice::settableLeaves(in);
    auto after = yamlsplice::settableLeaves(out);
    if (!before.ok()) fail("an edit succeeded on a text Leaves refuses", in, out);
    if (!after.ok()) fail("the edited text is refused", in, out);
    if (in.substr(0, 3) == "\xEF\xBB\xBF" && out.substr(0, 3) != "\xEF\xBB\xBF") fail("byte-order mark lost", in, out);
    Path none;
    const Path& skip = sameLeavesExceptPath ? path : none;
    if (leafTexts(before.value(), skip) != leafTexts(after.value(), skip)) fail("other leaves changed", in, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t nl = all.find('\n');
    if (nl == std::string::npos) return 0;
    auto header = split(std::string_view(all).substr(0, nl), '|');
    if (header.size() < 5) return 0;
    std::string in = all.substr(nl + 1);
    const std::string& op = header[0];
    Path path = split(header[1], '.');
    yamlsplice::Value value = makeValue(header[2], header[3]);
    int64_t index = std::strtoll(header[4].c_str(), nullptr, 10);

    if (op == "l") {
        checkReading(in);
        auto leaves = yamlsplice::settableLeaves(in);
        if (!leaves.ok()) return 0;
        // Every listed leaf can be set to its own value without a change.
        for (const auto& l : leaves.value()) {
            if (l.Tag != "!!str") continue;
            auto same = yamlsplice::Set(in, l.Path, l.Value);
            if (same.ok() && same.value() != in) fail("setting a leaf to its own text changed the text", in, same.value());
        }
        // The first listed leaves changed and removed, whatever they hold.
        auto all = yamlsplice::Document::Parse(in);
        auto listed = all.ok() ? all.value().Leaves() : leaves;
        if (!listed.ok()) return 0;
        size_t n = 0;
        for (const auto& l : listed.value()) {
            if (++n > 8) break;
            std::string text = l.Value == header[3] ? header[3] + "x" : header[3];
            auto set = yamlsplice::Set(in, l.Path, text);
            if (set.ok())
                checkMeaning(in, set.value(), {yamlmeaning::Change::Op::Set, l.Path, yamlmeaning::typedText(text)});
            auto unset = yamlsplice::Unset(in, l.Path);
            if (unset.ok() && unset.value().removed)
                checkMeaning(in, unset.value().data, {yamlmeaning::Change::Op::Unset, l.Path, {}});
        }
        return 0;
    }
    if (op == "s") {
        auto r = yamlsplice::Set(in, path, value);
        if (!r.ok() || r.value() == in) return 0;
        checkResult(in, r.value(), path, true);
        if (auto t = typedValue(header[2], value))
            checkMeaning(in, r.value(), {yamlmeaning::Change::Op::Set, path, *t});
        // The value is there now: setting it again changes nothing.
        auto again = yamlsplice::Set(r.value(), path, value);
        if (!again.ok() || again.value() != r.value()) fail("a second identical set changed the text", in, r.value());
        return 0;
    }
    if (op == "u") {
        auto r = yamlsplice::Unset(in, path);
        if (!r.ok()) return 0;
        if (!r.value().removed) {
            if (r.value().data != in) fail("nothing removed but the text changed", in, r.value().data);
            return 0;
        }
        checkResult(in, r.value().data, path, true);
        checkMeaning(in, r.value().data, {yamlmeaning::Change::Op::Unset, path, {}});
        // An element of a flow list goes, and the next one takes its index.
        Path parent(path.begin(), path.end() - 1);
        auto before = yamlsplice::parse(in);
        auto after = yamlsplice::parse(r.value().data);
        if (!before.ok() || !after.ok()) fail("parse failed around an unset", in, r.value().data);
        if (const auto* a = listAt(before.value(), parent)) {
            const auto* b = listAt(after.value(), parent);
            if (!b || b->content().size() + 1 != a->content().size()) fail("the list did not shrink by one", in, r.value().data);
            return 0;
        }
        auto again = yamlsplice::Unset(r.value().data, path);
        if (again.ok() && again.value().removed) fail("the leaf is still there after unset", in, r.value().data);
        return 0;
    }
    if (op == "a" || op == "i") {
        auto r = yamlsplice::Insert(in, path, index, op == "a", value);
        if (!r.ok()) return 0;
        checkResult(in, r.value(), path, false);
        if (auto t = typedValue(header[2], value))
            checkMeaning(in, r.value(), {yamlmeaning::Change::Op::Insert, path, *t, index, op == "a"});
        auto before = yamlsplice::parse(in);
        auto after = yamlsplice::parse(r.value());
        if (!before.ok() || !after.ok()) fail("parse failed around an insertion", in, r.value());
        const auto* a = listAt(before.value(), path);
        const auto* b = listAt(after.value(), path);
        if (!a || !b || b->content().size() != a->content().size() + 1) fail("the list did not grow by one", in, r.value());
        return 0;
    }
    return 0;
}
