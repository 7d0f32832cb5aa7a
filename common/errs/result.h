// Result<T>: a value or an error, never both.
#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "errs/error.h"

namespace errs {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error err) : err_(std::move(err)) { assert(err_ && "Result built from no error"); }

    bool ok() const { return !err_; }
    const Error& error() const { return err_; }

    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }

    const T& operator*() const& { return *value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Error err_;
};

}  // namespace errs
