/*
 * Runs posted jobs on a fixed number of threads, handing them out first in, first out. Post queues
 * a job under the state's mutex; a worker takes the front one, runs it unlocked and signals when
 * the pool turns idle. Shutdown sets stopping, which ends the worker loops, makes later posts
 * vanish and releases callers of WaitIdle.
 */
#include "mcp/worker_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace mcp {

// Shared with the threads, so that a thread let go at shutdown never outlives it.
struct WorkerPool::State {
    std::mutex mu;
    std::condition_variable work;
    std::condition_variable exited;
    std::condition_variable idle;
    int busy = 0;  // threads inside a job
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    int running = 0;  // threads not yet ended
    std::vector<std::thread> threads;
};

namespace {

void workLoop(const std::shared_ptr<WorkerPool::State>& state) {
    std::unique_lock lock(state->mu);
    for (;;) {
        state->work.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
        // Stopping wins over queued jobs, so a job still in the queue is not started.
        if (state->stopping) break;
        auto job = std::move(state->jobs.front());
        state->jobs.pop_front();
        ++state->busy;
        lock.unlock();
        job();
        job = nullptr;  // release what the job holds outside the lock
        lock.lock();
        // With two jobs running, the first to end lowers busy to 1 and stays silent; the last one
        // notifies, provided the queue is empty too.
        if (--state->busy == 0 && state->jobs.empty()) state->idle.notify_all();
    }
    --state->running;
    state->exited.notify_all();
}

}  // namespace

WorkerPool::WorkerPool(int threads) : state_(std::make_shared<State>()) {
    state_->running = threads;
    for (int i = 0; i < threads; ++i) {
        state_->threads.emplace_back([state = state_] { workLoop(state); });
    }
}

WorkerPool::~WorkerPool() { Shutdown(std::chrono::milliseconds(0)); }

void WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(state_->mu);
        if (state_->stopping) return;
        state_->jobs.push_back(std::move(job));
    }
    state_->work.notify_one();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(state_->mu);
    state_->idle.wait(lock, [&] { return state_->stopping || (state_->busy == 0 && state_->jobs.empty()); });
}

void WorkerPool::Shutdown(std::chrono::milliseconds grace) {
    // Declared outside the locked block so that the dropped jobs are destroyed after the mutex is
    // released.
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> threads;
    bool allEnded;
    {
        std::unique_lock lock(state_->mu);
        // The list is empty once an earlier call took it, so the destructor has nothing left to do
        // after an explicit Shutdown.
        if (state_->threads.empty()) return;
        state_->stopping = true;
        dropped.swap(state_->jobs);
        state_->work.notify_all();
        state_->idle.notify_all();
        allEnded = state_->exited.wait_for(lock, grace, [&] { return state_->running == 0; });
        threads.swap(state_->threads);
    }
    for (auto& t : threads) {
        if (allEnded) {
            t.join();
        } else {
            t.detach();
        }
    }
}

}  // namespace mcp
