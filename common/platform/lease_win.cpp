#include "platform/lease.h"

namespace platform {

// Windows grants no leases; Access::ReadWriteAlone keeps writers out instead.

WriteLease WriteLease::Take(const File&) { return WriteLease(); }

bool WriteLease::Release() { return true; }

bool OpenForWritingElsewhere(const File&) { return false; }

}  // namespace platform
