// Scaling only the changed parts of a frame must give the same window as scaling all of it, and
// the changed parts must cover every changed pixel.
#include "platform/sdl/screen_update.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tervik {
namespace {

// Pixels lie row after row with no padding, so w serves as the row length wherever the scaler asks
// for one.
struct Image {
    int w, h;
    std::vector<std::uint32_t> px;
    Image(int width, int height, std::uint32_t fill = 0)
        : w(width), h(height), px(width * height, fill) {}
    // The cast makes the product a size_t before x is added. Neither coordinate is checked:
    // callers keep x below w and y below h.
    std::uint32_t& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
};

// Neighbouring pixels of noise almost surely differ, so a value taken from the wrong source pixel
// shows up. The generator's output is fixed by the standard, so a seed gives the same image
// everywhere.
Image noise(int w, int h, std::uint32_t seed) {
    std::mt19937 random(seed);
    Image image(w, h);
    for (auto& p : image.px) p = static_cast<std::uint32_t>(random());
    return image;
}

// The scaler must already have the geometry of src and of this box. The fill is there to be
// overwritten: a pixel the scaler misses keeps 0xDEADBEEF and shows up in the comparison.
Image scale_whole(BilinearScaler& scaler, const Image& src, int box_w, int box_h) {
    Image out(box_w, box_h, 0xDEADBEEF);
    scaler.scale(src.px.data(), src.w, out.px.data(), out.w, PixelRect{0, 0, box_w, box_h});
    return out;
}

struct Geometry {
    int src_w, src_h, box_w, box_h;
};

class ScalerGeometry : public ::testing::TestWithParam<Geometry> {};

// Scales the box once whole and once in pieces with the same scaler. The results must be equal bit
// for bit, so a pixel's value may not depend on where its part begins or on which parts came
// earlier.
TEST_P(ScalerGeometry, PartsScaledInAnyOrderGiveTheWholeScaling) {
    const Geometry g = GetParam();
    const Image src = noise(g.src_w, g.src_h, 7);
    BilinearScaler scaler;
    scaler.set_geometry(g.src_w, g.src_h, g.box_w, g.box_h);
    const Image whole = scale_whole(scaler, src, g.box_w, g.box_h);

    std::mt19937 random(11);
    Image pieced(g.box_w, g.box_h, 0xDEADBEEF);
    // Bands that tile the box, in a shuffled order, each cut into random columns.
    std::vector<int> cuts{0, g.box_h};
    // A cut lies between 0 and box_h - 1, so after sorting the list still starts at 0 and ends at
    // box_h. Equal cuts give a band of height 0, which the scaler has to accept.
    for (int i = 0; i < 6; ++i) cuts.push_back(static_cast<int>(random() % g.box_h));
    std::sort(cuts.begin(), cuts.end());
    std::vector<PixelRect> parts;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // The split may be 0 or the full width, which leaves one of the two parts empty. Together
        // they still cover the band exactly once.
        const int split = static_cast<int>(random() % (g.box_w + 1));
        parts.push_back({0, cuts[i], split, cuts[i + 1] - cuts[i]});
        parts.push_back({split, cuts[i], g.box_w - split, cuts[i + 1] - cuts[i]});
    }
    std::shuffle(parts.begin(), parts.end(), random);
    for (const PixelRect& part : parts) {
        scaler.scale(src.px.data(), src.w, pieced.px.data(), pieced.w, part);
    }
    EXPECT_EQ(pieced.px, whole.px);
}

// Changes small rectangles of the source and scales the whole box again. What differs from the
// first scaling must lie inside affected(), and that area must also stay small, or returning the
// whole box would pass.
TEST_P(ScalerGeometry, AChangedSourceRectChangesNothingOutsideWhatItAffects) {
    const Geometry g = GetParam();
    Image before = noise(g.src_w, g.src_h, 3);
    BilinearScaler scaler;
    scaler.set_geometry(g.src_w, g.src_h, g.box_w, g.box_h);
    const Image old_out = scale_whole(scaler, before, g.box_w, g.box_h);
    std::mt19937 random(5);
    for (int trial = 0; trial < 20; ++trial) {
        Image after = before;
        const int w = 1 + static_cast<int>(random() % 4);
        const int h = 1 + static_cast<int>(random() % 4);
        // The + 1 lets the rectangle touch the far edge: with a source 37 wide and w = 4, x runs
        // from 0 to 33, and 33 + 4 is 37.
        const PixelRect changed{static_cast<int>(random() % (g.src_w - w + 1)),
                                static_cast<int>(random() % (g.src_h - h + 1)), w, h};
        for (int y = changed.y; y < changed.y + h; ++y) {
            // Inverting all bits makes sure that each pixel in the rectangle really changes.
            for (int x = changed.x; x < changed.x + w; ++x) after.at(x, y) = ~before.at(x, y);
        }
        const Image new_out = scale_whole(scaler, after, g.box_w, g.box_h);
        const PixelRect area = scaler.affected(changed);
        for (int y = 0; y < g.box_h; ++y) {
            for (int x = 0; x < g.box_w; ++x) {
                const bool inside =
                    x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                if (!inside) {
                    ASSERT_EQ(new_out.px[y * g.box_w + x], old_out.px[y * g.box_w + x])
                        << "box pixel " << x << "," << y << " outside the affected area";
                }
            }
        }
        // Not the whole box either: a filter reaches one source pixel beyond the change.
        EXPECT_LE(area.w, (w + 2) * g.box_w / g.src_w + 2);
        // One source row more on either side, scaled, with two rows of slack: for h = 4 from 600
        // to 1080 rows this is 6 * 1080 / 600 + 2 = 12. Multiplying before dividing keeps the
        // fraction until the end.
        EXPECT_LE(area.h, (h + 2) * g.box_h / g.src_h + 2);
    }
}

// Two enlargements that keep the proportions, one by uneven factors that differ between the axes,
// and one reduction.
INSTANTIATE_TEST_SUITE_P(Sizes, ScalerGeometry,
                         ::testing::Values(Geometry{800, 600, 1440, 1080},
                                           Geometry{800, 600, 1024, 768}, Geometry{37, 23, 101, 61},
                                           Geometry{40, 30, 17, 13}));

TEST(BilinearScaler, SameSizeCopiesAndFlatColourStaysFlat) {
    const Image src = noise(64, 48, 9);
    BilinearScaler same;
    same.set_geometry(64, 48, 64, 48);
    EXPECT_EQ(scale_whole(same, src, 64, 48).px, src.px);

    // The four bytes all differ, so swapped channels would show, as would a blend whose weights
    // lose a little in rounding.
    const Image flat(50, 40, 0x80FF3701);
    for (const auto& [w, h] : {std::pair{173, 119}, std::pair{21, 17}}) {
        BilinearScaler scaler;
        scaler.set_geometry(50, 40, w, h);
        // The loop runs over a member of a temporary Image, which keeps the whole Image alive
        // until the loop ends.
        for (std::uint32_t p : scale_whole(scaler, flat, w, h).px) ASSERT_EQ(p, 0x80FF3701u);
    }
}

TEST(BilinearScaler, BlendsBetweenNeighboursByDistance) {
    // Two pixels, black and white, doubled: the outer pixels keep their colour, the inner ones
    // sit a quarter of the way across.
    Image src(2, 1);
    src.at(0, 0) = 0x00000000;
    src.at(1, 0) = 0xFFFFFFFF;
    BilinearScaler scaler;
    scaler.set_geometry(2, 1, 4, 1);
    const Image out = scale_whole(scaler, src, 4, 1);
    // Pixel centres map to -0.25, 0.25, 0.75 and 1.25 in the source, and the outer two are held at
    // the edge. The inner ones are 0.25 * 255 = 63.75 and 0.75 * 255 = 191.25, rounded down to
    // 0x3F and 0xBF.
    EXPECT_EQ(out.px, (std::vector<std::uint32_t>{0x00000000, 0x3F3F3F3F, 0xBFBFBFBF, 0xFFFFFFFF}));
}

TEST(ChangedRects, CoverEveryChangedPixelAndUpdateThePreviousFrame) {
    constexpr int w = 100, h = 70;  // not a multiple of the tile size either way
    const Image first = noise(w, h, 1);
    std::vector<std::uint32_t> previous;
    // Nothing known yet: the whole frame.
    EXPECT_EQ(take_changed_rects(previous, first.px.data(), w, h),
              (std::vector<PixelRect>{{0, 0, w, h}}));
    EXPECT_EQ(previous, first.px);
    EXPECT_TRUE(take_changed_rects(previous, first.px.data(), w, h).empty());

    Image one = first;
    // Flipping the lowest bit is the smallest change there is, and it must count.
    one.at(99, 69) ^= 1;  // the last pixel: a clipped corner tile
    const auto corner = take_changed_rects(previous, one.px.data(), w, h);
    ASSERT_EQ(corner.size(), 1u);
    // On a grid of 16 the pixel 99,69 falls in the tile at 96,64, and the frame's edge leaves 100
    // - 96 = 4 by 70 - 64 = 6 of it.
    EXPECT_EQ(corner[0], (PixelRect{96, 64, 4, 6}));
    EXPECT_EQ(previous, one.px);

    std::mt19937 random(2);
    for (int trial = 0; trial < 10; ++trial) {
        Image next(w, h);
        next.px = previous;
        // The call below overwrites previous, so the old frame is kept here to tell which pixels
        // changed.
        const Image before = next;
        for (int k = 0; k < 1 + trial * 3; ++k) {
            // The same pixel may be hit twice. At most 28 steps are added in one trial, so it
            // cannot wrap round to its old value.
            next.at(static_cast<int>(random() % w), static_cast<int>(random() % h)) += 1;
        }
        const auto rects = take_changed_rects(previous, next.px.data(), w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (next.px[y * w + x] == before.px[y * w + x]) continue;
                bool covered = false;
                for (const PixelRect& r : rects) {
                    covered |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                }
                ASSERT_TRUE(covered) << x << "," << y;
            }
        }
        EXPECT_EQ(previous, next.px);
    }
}

TEST(ChangedRects, AChangedBlockComesBackAsOneRect) {
    constexpr int w = 64, h = 64;
    Image frame(w, h);
    // With the same size and content as the frame, previous counts as known, so the call compares
    // instead of returning the whole frame.
    std::vector<std::uint32_t> previous = frame.px;
    for (int y = 20; y < 40; ++y) {
        for (int x = 10; x < 50; ++x) frame.at(x, y) = 1;
    }
    // The block spans x 10 to 49 and y 20 to 39. Widened to the grid of 16 that is 0 to 63 and 16
    // to 47, joined into one rectangle.
    EXPECT_EQ(take_changed_rects(previous, frame.px.data(), w, h),
              (std::vector<PixelRect>{{0, 16, 64, 32}}));
}

}  // namespace
}  // namespace tervik
