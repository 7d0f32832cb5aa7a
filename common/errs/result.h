// Result<T>: a value or an error, never both.
#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "errs/error.h"

namespace errs {

// Reading the value of a failed Result is a programming error: in every build
// type it throws std::logic_error with the error's text, which the entry
// points report as an internal error instead of reading garbage.
[[noreturn]] void valueOfError(const Error& err);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error err) : err_(std::move(err)) { assert(err_ && "Result built from no error"); }

    bool ok() const { return !err_; }
    const Error& error() const { return err_; }

    const T& value() const& {
        check();
        return *value_;
    }
    T& value() & {
        check();
        return *value_;
    }
    T&& value() && {
        check();
        return std::move(*value_);
    }

    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

private:
    void check() const {
        if (!value_) valueOfError(err_);
    }

    std::optional<T> value_;
    Error err_;
};

}  // namespace errs
