// usageError marks a mistake in how the program was called: exit code 2 and a
// pointer to the help.
#pragma once

#include <string>

#include "errs/errs.h"

namespace brix {

struct usageError {
    std::string msg;
};

inline errs::Error newUsageError(std::string msg) {
    std::string text = msg;
    return errs::Record(usageError{std::move(msg)}, std::move(text));
}

}  // namespace brix
