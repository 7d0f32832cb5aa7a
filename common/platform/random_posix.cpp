/*
 * Fills the buffer from the kernel's random source piece by piece, stopping at the first real
 * failure; a size of 0 succeeds without a call.
 */
#include <cerrno>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#endif

#include "platform/oserror.h"
#include "platform/random.h"

namespace platform {

errs::Error RandomBytes(void* buf, size_t size) {
    auto* out = static_cast<unsigned char*>(buf);
    while (size > 0) {
#if defined(__linux__)
        ssize_t n = ::getrandom(out, size, 0);
        if (n < 0) {
            // A signal came before any byte was delivered; nothing has advanced, so ask again.
            if (errno == EINTR) continue;
            return osError("getrandom", "", errno);
        }
        auto got = static_cast<size_t>(n);
#else
        // getentropy hands out at most 256 bytes at a time.
        size_t got = size < 256 ? size : 256;
        if (::getentropy(out, got) != 0) return osError("getentropy", "", errno);
#endif
        // getrandom may deliver less than asked; the loop fetches the rest.
        out += got;
        size -= got;
    }
    return {};
}

}  // namespace platform
