// Shared by the POSIX sources of the platform layer only.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include <string>

#include "errs/errs.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/fs.h"

namespace platform {

FileInfo statInfo(const struct stat& st);

// The names in an open directory stream ("." and ".." left out); closes it.
std::vector<std::string> namesIn(DIR* d);

// Opens name relative to the directory dirfd (AT_FDCWD: the working
// directory) as an existing regular file; shown names it in messages.
// Without followLink a link at the name is refused with ErrLinkInPath.
errs::Result<File> openRegularAt(int dirfd, const std::string& name, const std::string& shown, Access access,
                                 bool followLink);
// Creates a temporary file in the directory dirfd, named for messages below
// shownDir.
errs::Result<TempFile> createTempAt(int dirfd, const std::string& shownDir, const std::string& prefix,
                                    const std::string& suffix);

}  // namespace platform
