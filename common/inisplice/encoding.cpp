/*
 * Converts between Encoding values and their text names; each of the four names that String gives
 * parses back to the same value.
 */
#include "inisplice/encoding.h"

#include "unicode/utf8.h"

namespace inisplice {

std::string String(Encoding e) {
    switch (e) {
        case Encoding::Auto: return "auto";
        case Encoding::UTF8: return "utf-8";
        case Encoding::Windows1250: return "1250";
        case Encoding::Windows1252: return "1252";
    }
    // Reached only by a value outside the four cases, such as a number cast to Encoding.
    return errs::Sprintf("Encoding(%d)", static_cast<int>(e));
}

errs::Result<Encoding> ParseEncoding(std::string_view text) {
    std::string t = unicode::toLower(unicode::trimSpace(text));
    if (t.empty() || t == "auto") return Encoding::Auto;
    if (t == "utf-8" || t == "utf8") return Encoding::UTF8;
    if (t == "1250" || t == "cp1250" || t == "windows-1250") return Encoding::Windows1250;
    if (t == "1252" || t == "cp1252" || t == "windows-1252") return Encoding::Windows1252;
    return errs::New("ismeretlen kódolás; lehet: utf-8, 1250, 1252");
}

}  // namespace inisplice
