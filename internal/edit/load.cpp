#include "edit/load.h"

#include "filestore/filestore.h"

namespace edit {

errs::Result<Doc> Load(const std::string& path, std::string_view format, std::string_view encoding, Purpose purpose) {
    auto backend = ForPath(path, format, encoding);
    if (!backend.ok()) return backend.error();
    auto read = filestore::ReadFile(path);
    if (!read.ok()) return read.error();
    return FromBytes(path, std::move(read.value().data), read.value().exists, backend.value(),
                     purpose);
}

}  // namespace edit
