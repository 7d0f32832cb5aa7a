// Option parsing of a file command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace brix {

struct cliOptions {
    bool noBackup = false;
    bool dryRun = false;
    bool create = false;
    bool json = false;
    std::string typ;       // as typed
    bool typeSet = false;  // --type given at all, also empty
    std::string format;    // as typed
    std::string encoding;  // as typed
};

struct parsedArgs {
    std::vector<std::string> positional;
    cliOptions opts;
};

// Options may stand anywhere; "--" makes every later argument positional.
// Errors are usage errors.
errs::Result<parsedArgs> parseArgs(const std::vector<std::string>& args);

errs::Error checkFormat(std::string_view value);
errs::Error checkEncoding(std::string_view value);

}  // namespace brix
