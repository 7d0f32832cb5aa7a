/*
 * Builds, for each kind of value a caller can write, two trees side by side: one to render into
 * the file and one that the proof of the edit compares with what it reads back. Scalars get one
 * node in each tree, while a raw literal is parsed twice, once per tree. Values that JSON cannot
 * carry are refused here, before any splice is planned.
 */
#include "jsonsplice/value.h"

#include <cmath>
#include <string>
#include <utility>

#include "jsonsplice/reader.h"
#include "unicode/utf8.h"

namespace jsonsplice {

namespace {

NewValue scalar(char kind, std::string text, std::string lit) {
    NewValue v;
    v.render.root = v.render.add(KindScalar, std::move(lit));
    v.expected.root = v.expected.add(kind, std::move(text));
    return v;
}

// The same spelling goes into both trees, because the value tree compares numbers by their text
// and not by magnitude.
NewValue number(std::string text) { return scalar('n', text, text); }

errs::Result<NewValue> fromRaw(const Raw& raw) {
    auto doc = parseRaw(raw.text);
    if (!doc.ok()) return errs::Errorf("a JSON-literál hibás: %w", doc.error());
    // The literal must also satisfy the reader that proves the edit, or the
    // edit could never be proven.
    auto tree = tokenTree(raw.text);
    if (!tree.ok()) return errs::New("a JSON-literál hibás");
    NewValue v;
    v.render = toRender(doc.value());
    v.expected = std::move(tree.value());
    // Marks the value as coming from a literal; scalars keep the default false.
    v.raw = true;
    return v;
}

}  // namespace

errs::Result<NewValue> newValue(const Value& value) {
    struct Visit {
        errs::Result<NewValue> operator()(std::monostate) const { return scalar('z', "", "null"); }
        errs::Result<NewValue> operator()(bool b) const {
            return scalar('b', b ? "true" : "false", b ? "true" : "false");
        }
        errs::Result<NewValue> operator()(int64_t i) const { return number(std::to_string(i)); }
        errs::Result<NewValue> operator()(uint64_t u) const { return number(std::to_string(u)); }
        errs::Result<NewValue> operator()(double d) const {
            // JSON has no notation for NaN or infinity.
            if (!std::isfinite(d)) return errs::New("a szám nem véges (NaN vagy végtelen)");
            return number(formatNumber(d));
        }
        errs::Result<NewValue> operator()(const std::string& s) const {
            if (!unicode::validUTF8(s)) return errs::New("az érték nem érvényes UTF-8");
            // The expected tree holds the decoded string, the render tree its quoted and escaped
            // form.
            return scalar('s', s, encodeString(s));
        }
        errs::Result<NewValue> operator()(const Raw& r) const { return fromRaw(r); }
    };
    return std::visit(Visit{}, value);
}

}  // namespace jsonsplice
