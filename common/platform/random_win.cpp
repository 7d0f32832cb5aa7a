#include "platform/random.h"
#include "platform/win_internal.h"

#include <bcrypt.h>

namespace platform {

errs::Error RandomBytes(void* buf, size_t size) {
    auto* out = static_cast<unsigned char*>(buf);
    while (size > 0) {
        ULONG chunk = size > 0x10000000 ? 0x10000000 : static_cast<ULONG>(size);
        NTSTATUS status = ::BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        // An NTSTATUS, not a Win32 error code: the system has no text of it for us.
        if (status < 0) return errs::Errorf("a véletlenforrás nem adott bájtokat (BCryptGenRandom: %d)", static_cast<long>(status));
        out += chunk;
        size -= chunk;
    }
    return {};
}

}  // namespace platform
