#include "edit/typing.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "unicode/utf8.h"

namespace edit {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalFold(std::string_view a, std::string_view b) { return unicode::asciiLower(a) == b; }

// Optional sign, digits with an optional point (a digit on either side), an
// optional exponent; or inf/infinity with an optional sign, or nan.
bool decimalFloatSyntax(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::string rest = unicode::asciiLower(s.substr(i));
    if (rest == "inf" || rest == "infinity") return true;
    if (rest == "nan") return i == 0;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

bool parseBool(std::string_view text, bool* out) {
    if (equalFold(text, "true")) {
        *out = true;
        return true;
    }
    if (equalFold(text, "false")) {
        *out = false;
        return true;
    }
    return false;
}

}  // namespace

errs::Result<std::string> ParseType(std::string_view text) {
    std::string_view t = unicode::trimSpace(text);
    if (t.substr(0, 2) == "!!") t.remove_prefix(2);
    std::string lower = unicode::toLower(t);
    if (lower.empty()) return std::string();
    if (lower == "str" || lower == "string") return std::string("str");
    if (lower == "int" || lower == "integer") return std::string("int");
    if (lower == "float") return std::string("float");
    if (lower == "bool" || lower == "boolean") return std::string("bool");
    return errs::Errorf("ismeretlen típus: %s (str, int, float vagy bool)", text);
}

bool parseInt(std::string_view text, Value* out) {
    if (text.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (text[0] == '+' || text[0] == '-') {
        neg = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return false;
    unsigned __int128 n = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
        if (n > std::numeric_limits<uint64_t>::max()) return false;
    }
    const unsigned __int128 maxSigned = static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max());
    if (neg) {
        if (n > maxSigned + 1) return false;
        if (out) *out = static_cast<int64_t>(-static_cast<__int128>(n));
        return true;
    }
    if (n <= maxSigned) {
        if (out) *out = static_cast<int64_t>(n);
        return true;
    }
    if (text[0] == '+') return false;  // the unsigned form takes no sign
    if (out) *out = static_cast<uint64_t>(n);
    return true;
}

bool parseFloat(std::string_view text, double* out) {
    if (text.find('_') != std::string_view::npos) return false;
    std::string_view unsigned_ = text;
    while (!unsigned_.empty() && (unsigned_[0] == '+' || unsigned_[0] == '-')) unsigned_.remove_prefix(1);
    if (unsigned_.size() >= 2 && unsigned_[0] == '0' && (unsigned_[1] == 'x' || unsigned_[1] == 'X')) return false;
    std::string lower = unicode::asciiLower(text);
    double v;
    if (lower == ".inf" || lower == "+.inf") {
        v = std::numeric_limits<double>::infinity();
    } else if (lower == "-.inf") {
        v = -std::numeric_limits<double>::infinity();
    } else if (lower == ".nan") {
        v = std::numeric_limits<double>::quiet_NaN();
    } else {
        if (!decimalFloatSyntax(text)) return false;
        std::string s(text);
        errno = 0;
        char* end = nullptr;
        v = std::strtod(s.c_str(), &end);
        if (end != s.c_str() + s.size()) return false;
        if (errno == ERANGE && std::isinf(v)) return false;
        if (errno == ERANGE) v = std::copysign(0.0, v);  // underflow becomes zero
    }
    if (out) *out = v;
    return true;
}

bool jsonNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    if (i >= s.size()) return false;
    if (s[i] == '0') {
        ++i;
    } else if (s[i] >= '1' && s[i] <= '9') {
        while (i < s.size() && isDigit(s[i])) ++i;
    } else {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        size_t start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == start) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == start) return false;
    }
    return i == s.size();
}

errs::Result<Typed> Coerce(std::string_view text, std::string_view type, const Node& old) {
    if (type.empty()) {
        if (old.Kind == KindScalar) {
            Value v;
            bool b;
            double d;
            if (old.Tag == "!!int" && parseInt(text, &v)) return Typed{v, "!!int"};
            if (old.Tag == "!!bool" && parseBool(text, &b)) return Typed{b, "!!bool"};
            if (old.Tag == "!!float" && parseFloat(text, &d)) return Typed{d, "!!float"};
        }
        return Typed{std::string(text), "!!str"};
    }
    if (type == "int") {
        Value v;
        if (!parseInt(text, &v)) return errs::Errorf("az érték nem egész szám (--type %s)", type);
        return Typed{v, "!!int"};
    }
    if (type == "float") {
        double d;
        if (!parseFloat(text, &d)) return errs::Errorf("az érték nem szám (--type %s)", type);
        return Typed{d, "!!float"};
    }
    if (type == "bool") {
        bool b;
        if (!parseBool(text, &b)) return errs::Errorf("az érték nem true/false (--type %s)", type);
        return Typed{b, "!!bool"};
    }
    if (type == "str") return Typed{std::string(text), "!!str"};
    return errs::Errorf("ismeretlen típus: %s", type);
}

}  // namespace edit
