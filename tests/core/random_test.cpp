#include <gtest/gtest.h>

#include "core/random.h"

namespace tervik {
namespace {

TEST(ParkMiller, FollowsTheMinimalStandardSequenceFromItsSeed) {
    // Worked out by hand: v(n+1) = v(n) * 48271 mod (2^31 - 1), starting at 4660.
    ParkMiller g;
    std::int64_t v = 4660;
    for (int i = 0; i < 1000; ++i) {
        v = v * 48271 % 2147483647;
        ASSERT_EQ(g.next(), v) << "at draw " << i;
    }
    ParkMiller first;
    EXPECT_EQ(first.next(), 224942860);
}

TEST(ParkMiller, RangeIsInclusiveInEitherOrder) {
    // lo + v mod (hi - lo + 1), with the bounds put in order first.
    ParkMiller a, b, reference;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t v = reference.next();
        const std::int32_t expected = 3 + v % 6;
        EXPECT_EQ(a.range(3, 8), expected);
        EXPECT_EQ(b.range(8, 3), expected);
    }
    ParkMiller c;
    EXPECT_EQ(c.range(5, 5), 5);
    // The full 32-bit span must not overflow.
    ParkMiller d;
    const std::int32_t wide = d.range(-2147483647 - 1, 2147483647);
    EXPECT_EQ(wide, static_cast<std::int32_t>(-2147483648LL + 224942860LL));
}

}  // namespace
}  // namespace tervik
