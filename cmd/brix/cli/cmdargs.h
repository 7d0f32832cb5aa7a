// Splitting a write command's arguments; every error is a usage error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brix/cli/options.h"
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
// A --type that names no type. (What it names, and whether it may stand
// beside --json, the operation decides.)
errs::Error checkTypeGiven(const cliOptions& opts);

}  // namespace brix
