// Something decoded ahead on the decoding thread, or where it is first needed when that thread
// has not got to it yet: whoever claims it first decodes it.
#pragma once

#include <atomic>
#include <future>

namespace tervik {

template <typename T>
struct Ahead {
    std::atomic<bool> claimed{false};
    std::promise<T> promise;
    std::future<T> result = promise.get_future();
    bool taken = false;  // by the game thread; a second load decodes again
    bool claim() { return !claimed.exchange(true); }
};

}  // namespace tervik
