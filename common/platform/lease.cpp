/*
 * Moves write leases between objects, leaving the source without a descriptor and Unavailable, so
 * that one object at most releases a lease.
 */
#include <utility>

#include "platform/lease.h"

namespace platform {

WriteLease::WriteLease(WriteLease&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, LeaseState::Unavailable)),
      forcedAt_(other.forcedAt_) {}

WriteLease& WriteLease::operator=(WriteLease&& other) noexcept {
    if (this != &other) {
        (void)Release();
        // Safe to overwrite only after Release above.
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, LeaseState::Unavailable);
        forcedAt_ = other.forcedAt_;
    }
    return *this;
}

}  // namespace platform
