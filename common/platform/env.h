// The process environment.
#pragma once

#include <optional>
#include <string>

#include "errs/errs.h"

namespace platform {

// The value of an environment variable; nullopt when it is not set.
std::optional<std::string> Getenv(const std::string& name);

// The process's working directory.
errs::Result<std::string> WorkingDir();

// The absolute path of the running executable.
errs::Result<std::string> ExecutablePath();

}  // namespace platform
