// The program's entry: dispatch of help, version, mcp, claude and the file
// commands, and the printing of errors with their exit codes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "errs/errs.h"

namespace brix {

// The arguments without the program name; returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& diag);

// Prints "brix: <error>" (and the help pointer for a usage error); returns
// 2 for a usage error, else 1.
int fail(std::ostream& diag, const errs::Error& err);

}  // namespace brix
