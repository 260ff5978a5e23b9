// The per-address upload limit.
#include "server/upload_limit.h"

#include <algorithm>

namespace tervik::server {

namespace {
double seconds(UploadLimit::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
}  // namespace

bool UploadLimit::take(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Sweeping walks the whole map under the lock, so it waits for over 1024 addresses and runs at
    // most about once a second.
    if (buckets_.size() > 1024 && now - last_sweep_ > std::chrono::seconds(1)) forget_full(now);
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        // At 6 uploads a minute, 20 seconds bring back 2 tokens, never going above burst_. Refused
        // calls keep their fraction of a token too.
        b.tokens = std::min(burst_, b.tokens + seconds(now - b.at) * per_second_);
        b.at = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void UploadLimit::forget_full(Clock::time_point now) {
    last_sweep_ = now;
    std::erase_if(buckets_, [&](const auto& entry) {
        return entry.second.tokens + seconds(now - entry.second.at) * per_second_ >= burst_;
    });
}

}  // namespace tervik::server
