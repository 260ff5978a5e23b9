// Decoding of the embedded PNG and JPEG pictures into RGBA with black as the see-through colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tervik {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes R, G, B, A per pixel
};

// Pure black pixels come out as (0, 0, 0, 0), every other pixel opaque. Nullopt when the bytes
// are neither a PNG nor a JPEG or do not decode.
std::optional<RgbaPicture> decode_picture(std::string_view bytes);

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size from the picture's header alone, without decoding it: a fraction of a millisecond
// where decoding takes several. Nullopt when the bytes are neither a PNG nor a JPEG or their
// header is broken.
std::optional<PictureSize> picture_size(std::string_view bytes);

}  // namespace tervik
