/*
 * Turns the request's value into the text the edit core takes. Typed text passes through
 * untouched, a JSON value is converted by its kind, and an absent value is refused.
 */
#include "ops/value_text.h"

#include <charconv>

namespace ops {

namespace {

// Go's shortest decimal form without an exponent.
std::string numberText(const Json& v) {
    // Tested first because is_number_integer is also true for unsigned numbers:
    // 18446744073709551615 read as int64_t would come out as -1.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    double d = v.get<double>();
    // Room for the longest fixed form of a double: 1e308 takes 309 digits, and the smallest values
    // need over 320 places after the point.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// Compact JSON with sorted object keys and <, >, & escaped, as the
// conventional encoders write it.
std::string compactJSON(const Json& v) {
    // Json keeps insertion order, so the value is reparsed into the type that sorts its keys. dump
    // throws on invalid UTF-8, which jsonText catches.
    nlohmann::json sorted = nlohmann::json::parse(v.dump());
    std::string plain = sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else out += c;
    }
    return out;
}

errs::Result<std::string> jsonText(const Json& value, bool json) {
    if (value.is_null()) return std::string(json ? "null" : "");
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_number()) return numberText(value);
    if (value.is_string()) return value.get<std::string>();
    if (!json) return ErrCompoundValue;
    try {
        return compactJSON(value);
    } catch (const nlohmann::json::exception&) {
        return errs::New("a value nem kódolható JSON-ná");
    }
}

}  // namespace

errs::Result<std::string> ValueText(const Input& value, bool json) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* v = std::get_if<Json>(&value)) return jsonText(*v, json);
    return ErrNoValue;
}

}  // namespace ops
