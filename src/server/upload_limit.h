// How many uploads one address may make: a bucket per address that refills at a steady rate,
// so a player sending a game now and then never notices and a script is slowed to that rate.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tervik::server {

class UploadLimit {
public:
    using Clock = std::chrono::steady_clock;
    // `per_minute` uploads a minute after a first `burst` at once.
    UploadLimit(double per_minute, double burst) : per_second_(per_minute / 60.0), burst_(burst) {}

    // Takes one upload from the address's bucket; false when it is empty.
    bool take(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    // Addresses are forgotten once their bucket would be full again: the map holds only those
    // that sent something lately, however many have ever sent.
    void forget_full(Clock::time_point now);

    double per_second_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point last_sweep_{};
};

}  // namespace tervik::server
