// Keeping secret values out of write reports and diffs: the parts behind
// Sensitive and RedactedDiff, declared in the face (edit/edit.h).
//
// Sensitive tells whether a write shows or changes the value of a secret key
// (the caller then hides values and shows no diff). RedactedDiff masks every
// diff line that could show a secret value: every line a secret leaf's key or
// value text stands on, lines naming a secret key, and lines holding a secret
// value in any form the file could spell it (plain, JSON-escaped, quoted with
// escapes, YAML single-quoted, one line of a multi-line value). Of the other
// lines it hides the passwords of URLs.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "edit/doc.h"
#include "edit/edit.h"
#include "edit/output.h"
#include "edit/write.h"

namespace edit {

// The text that replaces a diff line that could show a secret value.
inline constexpr const char* kSecretLineMask = "(titkos értéket tartalmazó sor – rejtve)";

// Line numbers that hold secret values: each secret leaf's lines from its key
// to the end of its value text; a value with a line break also up to the
// next leaf.
std::set<editkit::LineNo> secretLines(const std::vector<Entry>& leaves, editkit::LineNo lineCount);
// Whether a word of the line is a secret key name.
bool secretText(std::string_view line);

// The values of the secret leaves of one diff and the forms they take in text.
class secretMatcher {
public:
    secretMatcher() = default;
    // The values of the secret leaves of the lists.
    explicit secretMatcher(const std::vector<const std::vector<Entry>*>& leafLists);
    // One more value to look for.
    void add(const std::string& value);
    // Whether the line shows one of the values.
    bool match(std::string_view line) const;

    std::vector<std::string> forms;
    std::vector<std::string> values;
};

// The value as a JSON encoder writes it between the quotes of a string.
std::string jsonEscaped(std::string_view value, bool html);
// The inside of a double-quoted string with its escapes resolved; false when
// an escape is invalid.
bool unescapeQuoted(std::string_view text, std::string* out);

}  // namespace edit
