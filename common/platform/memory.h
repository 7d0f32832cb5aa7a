// Large buffers: a whole file held in memory.
// Where a page fault is costly, filling 10 MB page by page costs far more than
// reading it; such buffers are asked to be backed by large pages.
#pragma once

#include <cstddef>

namespace platform {

// The bytes to allocate for a buffer of n bytes: n itself for small buffers;
// for large ones n rounded up so that the allocation, with the allocator's own
// header, fills whole large pages (at most one large page more than n).
size_t LargeBufferBytes(size_t n);

// A hint that the untouched buffer [p, p + n) is about to be written in full:
// large pages are asked for where the system offers them on request. Without
// effect on small buffers and where there are no such pages; never an error.
void PreferLargePages(const void* p, size_t n);

}  // namespace platform
