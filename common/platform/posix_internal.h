// Shared by the POSIX sources of the platform layer only.
#pragma once

#include <sys/stat.h>

#include "platform/fs.h"

namespace platform {

FileInfo statInfo(const struct stat& st);

}  // namespace platform
