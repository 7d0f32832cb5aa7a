// Error values: immutable, cheap to copy, wrapping zero or more inner errors.
//
// An error is identified by the value it was created as (sentinels compare by
// identity, never by text) and may carry one typed record that callers find
// with As<T> through any depth of wrapping. A default-constructed Error means
// "no error".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace errs {

class Error {
public:
    Error() = default;
    Error(const Error&) = default;
    Error(Error&&) noexcept = default;
    Error& operator=(const Error&) = default;
    Error& operator=(Error&&) noexcept = default;
    // Releases long chains of wrapped errors without recursing.
    ~Error();

    // True when this holds an error.
    explicit operator bool() const { return rep_ != nullptr; }
    bool isNil() const { return rep_ == nullptr; }

    // The full message; empty for no error.
    const std::string& text() const;
    // The errors this one wraps, in order.
    const std::vector<Error>& wrapped() const;
    // Same identity: both are the same created value (or both are no error).
    bool same(const Error& other) const { return rep_ == other.rep_; }

    // The typed record of this very error, when it holds one of type T.
    template <class T>
    const T* record() const {
        if (!rep_ || !rep_->record || rep_->recordType != std::type_index(typeid(T))) return nullptr;
        return static_cast<const T*>(rep_->record.get());
    }

    static Error make(std::string text, std::vector<Error> wrapped,
                      std::shared_ptr<const void> record = nullptr,
                      std::type_index recordType = std::type_index(typeid(void)));

private:
    struct Rep {
        std::string text;
        std::vector<Error> wrapped;
        std::shared_ptr<const void> record;
        std::type_index recordType = std::type_index(typeid(void));
    };
    std::shared_ptr<const Rep> rep_;
};

// A new error with its own identity and the given text; wraps nothing.
Error New(std::string text);

// A sentinel: the same as New, meant to be declared once as
// `inline const errs::Error ErrX = errs::Sentinel("...");` and compared by identity.
inline Error Sentinel(std::string text) { return New(std::move(text)); }

// A sentinel of its own wording that is also `kind`: it prints as `text`, and
// Is(err, kind) holds for it and for every error that wraps it.
Error Sentinel(std::string text, const Error& kind);

// An error carrying the record `value`; it prints as `text` and wraps `wrapped`.
template <class T>
Error Record(T value, std::string text, std::vector<Error> wrapped = {}) {
    return Error::make(std::move(text), std::move(wrapped),
                       std::make_shared<const T>(std::move(value)), std::type_index(typeid(T)));
}

// An error that prints as `text` and wraps `wrapped` (used by the formatter and
// by layers that build their own text).
Error Wrap(std::string text, std::vector<Error> wrapped);

// Whether err is target or wraps it at any depth.
bool Is(const Error& err, const Error& target);

// The first record of type T found in err or anything it wraps (depth first,
// in wrapping order), or null.
template <class T>
const T* As(const Error& err);

// The non-nil errors of the list joined: texts on separate lines, wrapping all.
// No error when the list holds none.
Error Join(const std::vector<Error>& list);

namespace detail {
// Visits err and everything it wraps depth first until visit returns true.
// Iterative, so that long chains cannot exhaust the stack.
template <class F>
bool walk(const Error& err, F&& visit) {
    if (!err) return false;
    std::vector<const Error*> stack{&err};
    while (!stack.empty()) {
        const Error* e = stack.back();
        stack.pop_back();
        if (visit(*e)) return true;
        const auto& inner = e->wrapped();
        for (auto it = inner.rbegin(); it != inner.rend(); ++it)
            if (*it) stack.push_back(&*it);
    }
    return false;
}
}  // namespace detail

template <class T>
const T* As(const Error& err) {
    const T* found = nullptr;
    detail::walk(err, [&](const Error& e) {
        found = e.record<T>();
        return found != nullptr;
    });
    return found;
}

}  // namespace errs
