// A small printf in the manner of Go's fmt, so that message formats can be
// written exactly as they read: %s %d %c %v %q %w %T and %%.
//
//   %s, %v  text of a string, number, bool or error
//   %d      decimal integer
//   %c      the character with the given code point (UTF-8)
//   %q      a string in double quotes with backslash escapes (Go's strconv.Quote)
//   %w      the text of an error, which the result of Errorf also wraps
//   %T      the name of the argument's type
// A verb that does not fit its argument prints as %!verb(type=value), a
// missing argument as %!verb(MISSING) and surplus arguments as %!(EXTRA ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "errs/error.h"

namespace errs {

// One argument of a format call. Holds views into the caller's values, which
// outlive the call.
struct Arg {
    struct Rune {
        char32_t cp;
    };
    std::variant<std::string_view, int64_t, uint64_t, double, bool, Rune, const Error*> v;

    Arg(std::string_view s) : v(s) {}
    Arg(const std::string& s) : v(std::string_view(s)) {}
    Arg(const char* s) : v(std::string_view(s ? s : "")) {}
    Arg(const Error& e) : v(&e) {}
    Arg(bool b) : v(b) {}
    Arg(char c) : v(Rune{static_cast<unsigned char>(c)}) {}
    Arg(char32_t c) : v(Rune{c}) {}
    Arg(double d) : v(d) {}
    Arg(float d) : v(static_cast<double>(d)) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                            !std::is_same_v<I, char> && !std::is_same_v<I, char32_t>,
                                        int> = 0>
    Arg(I i) {
        if constexpr (std::is_signed_v<I>)
            v = static_cast<int64_t>(i);
        else
            v = static_cast<uint64_t>(i);
    }
};

// The formatted text; %w prints the error's text.
std::string format(std::string_view fmt, const std::vector<Arg>& args);
// The formatted text and the errors that %w verbs named, in order.
std::string format(std::string_view fmt, const std::vector<Arg>& args, std::vector<Error>* wrapped);

template <class... A>
std::string Sprintf(std::string_view fmt, const A&... args) {
    return format(fmt, std::vector<Arg>{Arg(args)...});
}

// A new error with the formatted text, wrapping every error given to a %w verb.
template <class... A>
Error Errorf(std::string_view fmt, const A&... args) {
    std::vector<Error> wrapped;
    std::string text = format(fmt, std::vector<Arg>{Arg(args)...}, &wrapped);
    return Wrap(std::move(text), std::move(wrapped));
}

// Go's strconv.Quote: double quotes; \a \b \f \n \r \t \v \\ \" escaped; other
// control bytes and invalid UTF-8 as \xNN; non-printable code points as \uNNNN
// or \UNNNNNNNN; printable non-ASCII characters kept as they are.
std::string Quote(std::string_view s);

// Go's %v of a float64: shortest representation, exponent form for very large
// or small magnitudes (strconv.FormatFloat(f, 'g', -1, 64)).
std::string FormatFloat(double d);

}  // namespace errs
