#include "edit/load.h"

#include "filestore/filestore.h"

namespace edit {

errs::Result<Doc> Load(const std::string& path, std::string_view format, std::string_view encoding, Purpose purpose) {
    auto backend = ForPath(path, format, encoding);
    if (!backend.ok()) return backend.error();
    auto read = filestore::ReadFile(path);
    if (!read.ok()) return read.error();
    std::string notice = std::move(read.value().notice);
    auto d = FromBytes(path, std::move(read.value().data), read.value().exists, backend.value(), purpose);
    // A file that no longer parses may be what the interrupted save left.
    if (!d.ok()) return notice.empty() ? d.error() : errs::Errorf("%w\n(%s)", d.error(), notice);
    d.value().Notice = std::move(notice);
    return d;
}

}  // namespace edit
