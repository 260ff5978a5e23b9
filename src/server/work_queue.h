// A fixed set of worker threads behind a queue of bounded length: when it is full a job is
// refused at once rather than kept, so a flood of uploads costs a refusal each and no memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tervik::server {

class WorkQueue {
public:
    WorkQueue(std::size_t workers, std::size_t capacity);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // False when `capacity` jobs are waiting already.
    bool try_push(std::function<void()> job);
    // Waits for room: for a producer that can be slowed down, as the loop accepting connections.
    void push(std::function<void()> job);
    // Runs the jobs already queued, then joins the workers.
    void shutdown();

private:
    void run();
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::function<void()>> jobs_;
    std::size_t capacity_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tervik::server
