// The kept value of a decoded text, in a compact canonical form instead of the
// decoder's tree (which costs several times the text): one tag byte per value,
// then
//   'M' table: u32 count, u64 byte length of the entries, then per entry
//       u32 key length, the key, the value; keys in the decoder's order;
//   'L' array: u32 count, u64 byte length, the elements;
//   'S' u32 length, the bytes; 'I' i64; 'F' double (every NaN alike); 'B' u8;
//   'd' date, 't' time, 'l' local and 'o' offset date-time: their fields.
// Equal values have equal forms, so a scalar compares by its bytes, and a
// proof walks a new decoder tree against the form without the old tree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tomlsplice/semantic.h"

namespace tomlsplice {

// Writes a form: fixed-size fields go in with a plain copy, without the
// bookkeeping of a string append for each.
class FormOut {
public:
    explicit FormOut(size_t reserve) { buf_.resize(reserve); }

    void put(char c) { *room(1) = c; }
    template <class T>
    void num(T v) {
        std::memcpy(room(sizeof(T)), &v, sizeof(T));
    }
    void bytes(std::string_view s) {
        if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
    }
    size_t size() const { return n_; }
    template <class T>
    void patch(size_t at, T v) {
        std::memcpy(buf_.data() + at, &v, sizeof(T));
    }
    std::string_view view() const { return std::string_view(buf_).substr(0, n_); }
    std::string take() {
        buf_.resize(n_);
        buf_.shrink_to_fit();
        return std::move(buf_);
    }

private:
    char* room(size_t k) {
        if (n_ + k > buf_.size()) buf_.resize(std::max(buf_.size() * 2, n_ + k + 64));
        char* p = buf_.data() + n_;
        n_ += k;
        return p;
    }
    std::string buf_;
    size_t n_ = 0;
};

// The kept value of a text, in this form.
struct DecodedValue::Impl {
    std::string form;
};

// A cursor over a kept form.
class Form {
public:
    explicit Form(std::string_view f) : f_(f) {}

    char tag() const { return f_[p_]; }
    // Of a table or an array, after its tag: the count; moves to the entries.
    uint32_t open() {
        ++p_;
        uint32_t n = num<uint32_t>();
        p_ += sizeof(uint64_t);
        return n;
    }
    std::string_view key() {
        const auto n = num<uint32_t>();
        std::string_view k = f_.substr(p_, n);
        p_ += n;
        return k;
    }
    // Moves past one value.
    void skip() { p_ += size(); }
    // The bytes of one value, from its tag on.
    std::string_view value() const { return f_.substr(p_, size()); }
    // Consumes one scalar value and tells whether it is the one of bytes.
    bool take(std::string_view bytes) {
        std::string_view v = value();
        p_ += v.size();
        return v == bytes;
    }

private:
    template <class T>
    T num() {
        T v;
        std::memcpy(&v, f_.data() + p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    template <class T>
    T numAt(size_t at) const {
        T v;
        std::memcpy(&v, f_.data() + at, sizeof(T));
        return v;
    }
    size_t size() const {
        switch (f_[p_]) {
        case 'M':
        case 'L': return 1 + 4 + 8 + static_cast<size_t>(numAt<uint64_t>(p_ + 5));
        case 'S': return 1 + 4 + numAt<uint32_t>(p_ + 1);
        case 'I':
        case 'F': return 9;
        case 'B': return 2;
        case 'd': return 5;
        case 't': return 8;
        case 'l': return 12;
        case 'o': return 14;
        default: return 1;
        }
    }

    std::string_view f_;
    size_t p_ = 0;
};

// The value under f as our own (a scalar consumed, a table or an array
// walked through).
SValue formValue(Form& f);
// Moves f from a table or an array to its member seg; false when there is none.
bool stepForm(Form& f, const std::string& seg);

}  // namespace tomlsplice
