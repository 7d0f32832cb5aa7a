// Splitting a write command's arguments; every error is a usage error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brix/options.h"
#include "errs/errs.h"

namespace brix {

struct keyValue {
    std::string key;
    std::string value;
};

struct insertArguments {
    std::string key;
    int64_t index = 0;
    std::string value;
};

// set and append: "<kulcs> <érték>" or "<kulcs>=<érték>".
errs::Result<keyValue> setArgs(const std::string& command, const std::vector<std::string>& args);
// insert: exactly "<kulcs> <index> <érték>".
errs::Result<insertArguments> insertArgs(const std::vector<std::string>& args);
// The normalised forced type ("" when none).
errs::Result<std::string> writeType(const cliOptions& opts);

}  // namespace brix
