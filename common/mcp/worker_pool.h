// A fixed set of threads running queued jobs in arrival order.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace mcp {

class WorkerPool {
public:
    explicit WorkerPool(int threads);
    // Shuts down with no grace: idle threads end, busy ones are left to finish alone.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(std::function<void()> job);
    // Returns once no job is queued or running (at once after Shutdown).
    void WaitIdle();
    // Drops the queued jobs and waits up to grace for the running ones; threads
    // still busy after that are let go and end on their own when their job returns.
    void Shutdown(std::chrono::milliseconds grace);

    struct State;  // shared by the pool and its threads

private:
    std::shared_ptr<State> state_;
};

}  // namespace mcp
