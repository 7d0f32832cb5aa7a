// Unpredictable bytes from the system's own random source.
#pragma once

#include <cstddef>

#include "errs/errs.h"

namespace platform {

// Fills buf with size bytes fit for secrets (tokens, nonces). The system's
// source blocks only until it is seeded at boot; a failure is an error, never
// weaker bytes.
errs::Error RandomBytes(void* buf, size_t size);

}  // namespace platform
