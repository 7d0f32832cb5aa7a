#include "platform/memory.h"

namespace platform {

// Large pages on Windows need a privilege that ordinary users lack.
size_t LargeBufferBytes(size_t n) { return n; }

void PreferLargePages(const void*, size_t) {}

}  // namespace platform
