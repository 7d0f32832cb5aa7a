/*
 * Turns the loosely typed JSON arguments of a tool call into text, switches and a list index. Text
 * and switches fall back to a default when missing or of the wrong type, while a bad index is an
 * error.
 */
#include "brix/mcp/args.h"

#include <cmath>

#include "ops/syntax.h"
#include "unicode/utf8.h"

namespace brix {

namespace {

constexpr int64_t kMaxIndex = 2147483647;

}  // namespace

std::string textArg(const mcp::Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end() || !it->is_string()) return "";
    return it->get<std::string>();
}

// A string "TRUE" or "1" counts as true, but the JSON number 1 does not: anything neither boolean
// nor string is false.
bool flag(const mcp::Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (!it->is_string()) return false;
    const std::string s = it->get<std::string>();
    return s == "1" || unicode::equalFold(s, "true");
}

// An explicit null counts as missing and gets the "required" message; other bad values get the
// shared invalid one.
errs::Result<int64_t> indexArg(const mcp::Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end() || it->is_null())
        return errs::Errorf(
            "az %s paraméter kötelező: a beszúrás helye, nemnegatív egész szám (0-tól; a lista hosszával a végére fűz)",
            name);
    auto invalid = errs::Errorf("az %s paraméter nemnegatív egész szám legyen (0-tól; a lista hosszával a végére fűz)",
                                name);
    int64_t v = 0;
    if (it->is_string()) {
        if (ops::ListIndex(unicode::trimSpace(it->get<std::string>()), &v)) return v;
        return invalid;
    }
    if (it->is_number_unsigned()) {
        // Compared as unsigned, so a value too big for int64_t is refused before the cast.
        uint64_t u = it->get<uint64_t>();
        if (u <= static_cast<uint64_t>(kMaxIndex)) return static_cast<int64_t>(u);
        return invalid;
    }
    if (it->is_number_integer()) {
        v = it->get<int64_t>();
        if (v >= 0 && v <= kMaxIndex) return v;
        return invalid;
    }
    if (it->is_number_float()) {
        double d = it->get<double>();
        // The range check comes before the cast, which is undefined for a double that does not
        // fit. 2.0 becomes 2; 2.5 fails the floor test.
        if (d >= 0 && d <= static_cast<double>(kMaxIndex) && std::floor(d) == d) return static_cast<int64_t>(d);
    }
    return invalid;
}

}  // namespace brix
