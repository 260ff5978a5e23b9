// Loading reads only a picture's header; its pixels are decoded later. The header must give the
// size the pixels come out in, and a file that is no picture must fail at the header already.
#include "platform/sdl/picture_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "core/platform.h"
#include "resources/resources.h"

namespace tervik {
namespace {

TEST(PictureSize, EveryShippedPictureHasTheSizeItDecodesTo) {
    for (int i = 0; i < k_picture_count; ++i) {
        const std::string_view path = picture_info(static_cast<Picture>(i)).path;
        const std::optional<std::string_view> bytes = resources::find(path);
        ASSERT_TRUE(bytes) << path;
        const std::optional<PictureSize> size = picture_size(*bytes);
        const std::optional<RgbaPicture> decoded = decode_picture(*bytes);
        ASSERT_TRUE(size && decoded) << path;
        EXPECT_EQ(*size, (PictureSize{decoded->width, decoded->height})) << path;
    }
}

TEST(PictureSize, BrokenHeadersAreRefused) {
    const std::string png(*resources::find(picture_info(Picture::logo).path));
    const std::string jpeg(*resources::find(picture_info(Picture::back).path));
    ASSERT_EQ(png.substr(1, 3), "PNG");
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    std::string bad_ihdr = png;
    bad_ihdr[20] ^= 0x40;  // the width, under the chunk's checksum
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"PNG signature alone", png.substr(0, 8)},
        {"PNG cut inside its header", png.substr(0, 20)},
        {"PNG header that fails its checksum", bad_ihdr},
        {"JPEG start alone", jpeg.substr(0, 3)},
        {"JPEG cut before its frame header", jpeg.substr(0, 20)},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(picture_size(bytes)) << what;
}

TEST(PictureSize, APictureCutShortAfterItsHeaderIsOnlyFoundOutByDecoding) {
    const std::string png(*resources::find(picture_info(Picture::logo).path));
    const std::string cut = png.substr(0, png.size() / 2);
    EXPECT_TRUE(picture_size(cut));
    EXPECT_FALSE(decode_picture(cut));
}

}  // namespace
}  // namespace tervik
