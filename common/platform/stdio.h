// The process's standard streams, unbuffered: what a line-oriented server over
// standard input and output needs.
#pragma once

#include <cstddef>
#include <string_view>

#include "errs/errs.h"

namespace platform {

// Reads up to size bytes of standard input into buf, blocking until some
// arrive; 0 means the input has ended.
errs::Result<size_t> ReadStandardInput(char* buf, size_t size);

// Writes all of data to standard output, or to standard error, at once and
// unbuffered. A closed reader gives an error, never a signal that ends the
// process.
errs::Error WriteStandardOutput(std::string_view data);
errs::Error WriteStandardError(std::string_view data);

}  // namespace platform
