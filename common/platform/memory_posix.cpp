#include <sys/mman.h>

#include <cstdint>

#include "platform/memory.h"

namespace platform {
namespace {

constexpr size_t kPage = 4096;
constexpr size_t kLargePage = size_t{2} << 20;
// Below this a buffer is not worth a large page of its own.
constexpr size_t kLargeFrom = size_t{256} << 10;

}  // namespace

size_t LargeBufferBytes(size_t n) {
    if (n < kLargeFrom) return n;
    // The allocator serves such a request with a mapping of its own, its header
    // in the first page; a mapping of whole large pages is placed by the system
    // on a large-page boundary.
    const size_t mapping = (n + kPage + kLargePage - 1) / kLargePage * kLargePage;
    return mapping - kPage;
}

void PreferLargePages(const void* p, size_t n) {
#if defined(MADV_HUGEPAGE)
    if (n < kLargeFrom) return;
    const auto start = reinterpret_cast<uintptr_t>(p) / kPage * kPage;
    const auto end = (reinterpret_cast<uintptr_t>(p) + n + kPage - 1) / kPage * kPage;
    (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#if defined(__linux__)
    // The allocator has already written its header into the first page, and a
    // large page is only put where no small one stands yet: the first whole
    // large page is made one at once (Linux 6.1 on; older systems refuse).
    constexpr int kCollapse = 25;  // MADV_COLLAPSE, newer than some C libraries
    const uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (first + kLargePage <= end) (void)::madvise(reinterpret_cast<void*>(first), kLargePage, kCollapse);
#endif
#else
    (void)p;
    (void)n;
#endif
}

}  // namespace platform
