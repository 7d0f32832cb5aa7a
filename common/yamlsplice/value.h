// Values that the editor reads and writes.
//
// Value is what a caller hands to Set or insertElem (any of the kinds below,
// or a Raw literal); Generic is what a scalar node decodes to; a canonical
// value (the outcome of normalize) is a Generic holding a bool, an integer, a
// float or a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace yamlsplice {

// A literal's source text (JSON or YAML), written as the structure it describes.
struct Raw {
    std::string text;
};

// A date or time read from the file (kept as written).
struct Timestamp {
    std::string text;
    bool operator==(const Timestamp&) const = default;
};

// null, bool, signed or unsigned 64-bit integer, float, text or timestamp.
using Generic = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Timestamp>;

// A value given to a write operation. No value at all is std::monostate.
class Value {
public:
    using Rep = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string, Raw, Timestamp>;

    Value() = default;
    Value(bool b) : rep_(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) {
        if constexpr (std::is_signed_v<I>)
            rep_ = static_cast<int64_t>(i);
        else
            rep_ = static_cast<uint64_t>(i);
    }
    Value(float f) : rep_(f) {}
    Value(double d) : rep_(d) {}
    Value(std::string s) : rep_(std::move(s)) {}
    Value(std::string_view s) : rep_(std::string(s)) {}
    Value(const char* s) : rep_(std::string(s)) {}
    Value(Raw r) : rep_(std::move(r)) {}
    Value(Timestamp t) : rep_(std::move(t)) {}

    const Rep& rep() const { return rep_; }
    // The name of the held type, for messages; "<nil>" for no value.
    std::string_view typeName() const;

private:
    Rep rep_;
};

}  // namespace yamlsplice
