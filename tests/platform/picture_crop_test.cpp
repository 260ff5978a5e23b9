/*
 * Checks that crop_to_visible cuts a picture down to the box around its visible pixels, widened by
 * one pixel but not past the edges. Small pictures are built with a few lit pixels, cropped, and
 * compared with the expected box, then byte by byte with their source. Empty and fully covered
 * pictures are tested apart.
 */
#include "platform/sdl/picture_crop.h"

#include <gtest/gtest.h>

namespace tervik {
namespace {

// A w x h picture, see-through except the listed pixels, each lit with a colour made from its
// position so a shifted copy shows.
RgbaPicture picture_with(int w, int h, std::initializer_list<std::pair<int, int>> lit) {
    RgbaPicture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 0)};
    for (const auto& [x, y] : lit) {
        // Rows follow one another at four bytes a pixel: in a picture 6 wide, (2, 2) starts at
        // byte (2 * 6 + 2) * 4 = 56.
        std::uint8_t* px = &p.pixels[static_cast<std::size_t>((y * w + x) * 4)];
        px[0] = static_cast<std::uint8_t>(10 + x);
        px[1] = static_cast<std::uint8_t>(20 + y);
        px[2] = 1;
        px[3] = 255;
    }
    return p;
}

TEST(PictureCrop, KeepsTheVisiblePartWithAOnePixelMarginInsideThePicture) {
    struct Case {
        const char* name;
        RgbaPicture picture;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"one pixel inside", picture_with(6, 5, {{2, 2}}), 1, 1, 3, 3},
        {"margin clipped at the corner", picture_with(6, 5, {{0, 0}}), 0, 0, 2, 2},
        {"spread over two pixels", picture_with(6, 5, {{1, 3}, {4, 1}}), 0, 0, 6, 5},
        {"far corner", picture_with(6, 5, {{5, 4}}), 4, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CroppedPicture out = crop_to_visible(c.picture);
        EXPECT_EQ(out.width, 6);
        EXPECT_EQ(out.height, 5);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        EXPECT_EQ(out.w, c.w);
        EXPECT_EQ(out.h, c.h);
        EXPECT_FALSE(out.opaque);
        // Has to end the test on a mismatch, because the loops below index pixels by w and h.
        ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(c.w * c.h * 4));
        // Every kept pixel is the one at the same place in the whole picture.
        for (int y = 0; y < out.h; ++y) {
            for (int x = 0; x < out.w; ++x) {
                for (int k = 0; k < 4; ++k) {
                    // The 6 is the width shared by the pictures above; a case of another width
                    // would need its own.
                    ASSERT_EQ(out.pixels[static_cast<std::size_t>((y * out.w + x) * 4 + k)],
                              c.picture.pixels[static_cast<std::size_t>(
                                  ((out.y + y) * 6 + out.x + x) * 4 + k)]);
                }
            }
        }
    }
}

TEST(PictureCrop, NothingVisibleKeepsNothingAndFullCoverIsOpaque) {
    const CroppedPicture empty = crop_to_visible(picture_with(4, 3, {}));
    EXPECT_EQ(empty.w, 0);
    EXPECT_EQ(empty.h, 0);
    EXPECT_TRUE(empty.pixels.empty());
    EXPECT_EQ(empty.width, 4);

    // Sixteen bytes are 2 * 2 * 4, so alpha is 200 as well, and opaque is expected without it
    // reaching 255.
    RgbaPicture full{2, 2, std::vector<std::uint8_t>(16, 200)};
    const CroppedPicture whole = crop_to_visible(full);
    EXPECT_TRUE(whole.opaque);
    EXPECT_EQ(whole.w, 2);
    EXPECT_EQ(whole.h, 2);
    EXPECT_EQ(whole.pixels, full.pixels);
}

}  // namespace
}  // namespace tervik
