// The cancellation flag of one tool call, which the handler may poll or wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace mcp {

class CancelToken {
public:
    void Cancel();
    bool Cancelled() const;
    // Waits until the token is cancelled or timeout has passed; true when cancelled.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    bool cancelled_ = false;
};

}  // namespace mcp
