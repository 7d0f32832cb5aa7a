#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

errs::Result<ReadResult> ReadFile(const std::string& path) {
    auto read = platform::ReadFile(path);
    if (!read.ok()) {
        // A missing file is a document that may still be created.
        if (errs::Is(read.error(), platform::ErrNotExist)) return ReadResult{};
        return fileErr(path, read.error(), false);
    }
    return ReadResult{std::move(read.value()), true};
}

}  // namespace filestore
