#include "platform/file.h"

#include <algorithm>

#include "platform/memory.h"

namespace platform {

errs::Result<std::string> File::ReadAll() const {
    auto info = Info();
    if (!info.ok()) return info.error();
    // One byte more than the file holds: the short read that ends the loop
    // then needs no second, larger buffer (a copy of the whole file).
    const size_t want = static_cast<size_t>(info.value().size) + 1;
    std::string data;
    // The allocation holds the terminating NUL too; never less than want, so
    // that the resize below does not allocate again.
    data.reserve(std::max(want, LargeBufferBytes(want) - 1));
    PreferLargePages(data.data(), data.capacity());
    data.resize(want);
    size_t len = 0;
    for (;;) {
        if (len == data.size()) data.resize(data.size() + (1 << 16));
        auto n = ReadAt(len, data.data() + len, data.size() - len);
        if (!n.ok()) return n.error();
        len += n.value();
        // A short read is the end of the file.
        if (len < data.size()) break;
    }
    data.resize(len);
    return data;
}

}  // namespace platform
