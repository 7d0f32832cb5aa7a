/*
 * Guards one flag with a mutex and wakes the waiters when it is set; nothing here clears it, so a
 * cancellation is final.
 */
#include "mcp/cancel.h"

namespace mcp {

void CancelToken::Cancel() {
    {
        std::lock_guard lock(mu_);
        cancelled_ = true;
    }
    cv_.notify_all();
}

bool CancelToken::Cancelled() const {
    std::lock_guard lock(mu_);
    return cancelled_;
}

bool CancelToken::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mu_);
    // The flag is tested before waiting too, so an earlier cancellation returns true at once.
    return cv_.wait_for(lock, timeout, [this] { return cancelled_; });
}

}  // namespace mcp
