// The Park-Miller minimal standard generator (multiplier 48271). Every random number of the
// game comes from one of these, so a run with a scripted clock and keys is reproducible.
#pragma once

#include <cstdint>

namespace tervik {

class ParkMiller {
public:
    static constexpr std::int64_t k_modulus = 2147483647;  // 2^31 - 1
    static constexpr std::int64_t k_multiplier = 48271;
    static constexpr std::int32_t k_seed = 4660;

    explicit ParkMiller(std::int32_t seed = k_seed) : state_(seed) {}

    std::int32_t next() {
        state_ = static_cast<std::int32_t>((std::int64_t{state_} * k_multiplier) % k_modulus);
        return state_;
    }

    // Both bounds included, in either order.
    std::int32_t range(std::int32_t lo, std::int32_t hi) {
        if (lo > hi) {
            const std::int32_t t = lo;
            lo = hi;
            hi = t;
        }
        const std::int64_t span = std::int64_t{hi} - lo + 1;
        return static_cast<std::int32_t>(lo + next() % span);
    }

    std::int32_t state() const { return state_; }
    friend bool operator==(const ParkMiller&, const ParkMiller&) = default;

private:
    std::int32_t state_;
};

}  // namespace tervik
