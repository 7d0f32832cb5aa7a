/*
 * Turns values and key paths into TOML text that is meant to read back as the same value. render
 * picks a form by the type the Value holds: floats go through formatFloat, and strings become a
 * literal string only when that is asked for and literalOK agrees, else a basicString. renderKey
 * uses the same basicString for parts that cannot stand bare. The functions share no state.
 */
#include "tomlsplice/render.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tomlsplice {

// A literal string has no escapes, so a quote, a line feed or another control character rules it
// out. Tab passes, and so do bytes from 0x80 up.
bool literalOK(std::string_view text) {
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\t') continue;
        if (u < 0x20 || c == '\'' || u == 0x7F) return false;
    }
    return true;
}

std::string basicString(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\b': out += "\\b"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\f': out += "\\f"; continue;
        case '\r': out += "\\r"; continue;
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        default: break;
        }
        if (u < 0x20 || u == 0x7F) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string formatFloat(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // Shortest round-trip digits in scientific form: [-]d[.ddd]e±XX.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    std::string sign;
    if (!sci.empty() && sci[0] == '-') {
        sign = "-";
        sci.remove_prefix(1);
    }
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string out = sign;
    // Plain decimals serve exponents -4 to 5: 100000 gives 100000.0, but 1000000 gives 1e+06 and
    // 0.00001 gives 1e-05.
    if (exp < -4 || exp >= 6) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exp < 0 ? '-' : '+';
        int a = std::abs(exp);
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    if (exp < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exp - 1), '0');
        out += digits;
    } else {
        size_t intLen = static_cast<size_t>(exp) + 1;
        // The point falls after intLen digits: 1234.5 has digits 12345 and exponent 3, so it is
        // cut after four. With too few digits zeros fill up: 20 has the one digit 2 and gets one
        // zero.
        if (digits.size() <= intLen) {
            out += digits;
            out.append(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen);
            out += '.';
            out += digits.substr(intLen);
        }
    }
    // Without a point or exponent the text would read back as an integer.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string render(const Value& v, char style) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int64_t* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&v)) return formatFloat(*d);
    if (const std::string* s = std::get_if<std::string>(&v)) {
        if (style == '\'' && literalOK(*s)) return "'" + *s + "'";
        return basicString(*s);
    }
    return {};
}

std::string renderKey(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '.';
        const std::string& p = parts[i];
        // An empty part needs quotes, and so does one with a dot, which would otherwise split into
        // two parts.
        bool bare = !p.empty();
        for (char c : p)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
                bare = false;
        out += bare ? p : basicString(p);
    }
    return out;
}

}  // namespace tomlsplice
