// The verifying workers.
#include "server/work_queue.h"

namespace tervik::server {

WorkQueue::WorkQueue(std::size_t workers, std::size_t capacity) : capacity_(capacity) {
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { run(); });
}

WorkQueue::~WorkQueue() {
    shutdown();
}

void WorkQueue::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker cannot miss it between testing its condition and falling
        // asleep.
        stopping_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
    for (auto& t : threads_) {
        // Skipping joined threads lets the destructor call shutdown() again after an explicit
        // call.
        if (t.joinable()) t.join();
    }
}

void WorkQueue::push(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return stopping_ || jobs_.size() < capacity_; });
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

bool WorkQueue::try_push(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= capacity_) return false;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

void WorkQueue::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Only an empty queue ends a worker, so jobs still waiting at shutdown are run first.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Room appears as soon as a job is taken: the capacity counts waiting jobs, not running
        // ones. The job itself runs outside the lock.
        room_.notify_one();
        job();
    }
}

}  // namespace tervik::server
