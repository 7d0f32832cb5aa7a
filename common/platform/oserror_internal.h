// Shared by the sources of the platform layer only: what each system's error
// numbers mean.
#pragma once

#include "errs/errs.h"

namespace platform {

// The sentinel an error number belongs to; no error when none does.
errs::Error sentinelOf(int code);

}  // namespace platform
