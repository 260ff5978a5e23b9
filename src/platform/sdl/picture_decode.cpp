// Decoding of the embedded PNG (libpng) and JPEG (libjpeg) pictures, and the black mask.
#include "platform/sdl/picture_decode.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace tervik {

namespace {

// Uses libpng's simplified API in two steps: the begin call reads the header and fills in the
// size, the finish call converts whatever the PNG stores to the format asked for in between.
std::optional<RgbaPicture> decode_png(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Set before the buffer is sized, because PNG_IMAGE_SIZE works from the format: four bytes for
    // each pixel here.
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which is the layout RgbaPicture promises.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// The manager has to stay the first member: libjpeg hands back only a pointer to it, and
// jpeg_escape casts that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// libjpeg requires that its error handler does not return. This one jumps back to the setjmp in
// read_jpeg, which then reports failure.
[[noreturn]] void jpeg_escape(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1);
}

// Replaces the default handler, which prints libjpeg's messages to stderr.
void jpeg_quiet(j_common_ptr) {}

// Runs `read` on a decompressor of `bytes`; false when libjpeg reports an error or `read` gives
// up. Everything with a destructor lives outside this setjmp frame and `read`'s, so the long
// jump out of libjpeg skips nothing that needs cleaning up.
template <typename Read>
bool read_jpeg(std::string_view bytes, Read&& read) {
    // Zeroed so that the destroy call in the error path also works when creation itself fails.
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_escape;
    error.manager.output_message = jpeg_quiet;
    // Has to come before the first libjpeg call that can fail. It gives 0 when set and 1 when
    // jpeg_escape jumps here, whichever libjpeg call was running.
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    const bool done = read(info);
    jpeg_destroy_decompress(&info);
    return done;
}

bool decode_jpeg_into(std::string_view bytes, RgbaPicture& out, std::vector<JSAMPLE>& row) {
    return read_jpeg(bytes, [&](jpeg_decompress_struct& info) {
        jpeg_read_header(&info, TRUE);
        // Takes effect only between reading the header and starting; the start call then also
        // computes the output size used below.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        out.width = static_cast<int>(info.output_width);
        out.height = static_cast<int>(info.output_height);
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        row.resize(static_cast<std::size_t>(out.width) * 3);
        while (info.output_scanline < info.output_height) {
            // Taken before the read, which moves output_scanline on to the next row.
            const std::size_t y = info.output_scanline;
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            std::uint8_t* target = out.pixels.data() + y * static_cast<std::size_t>(out.width) * 4;
            for (int x = 0; x < out.width; ++x) {
                target[x * 4 + 0] = row[static_cast<std::size_t>(x) * 3 + 0];
                target[x * 4 + 1] = row[static_cast<std::size_t>(x) * 3 + 1];
                target[x * 4 + 2] = row[static_cast<std::size_t>(x) * 3 + 2];
                // JPEG has no alpha, so every pixel starts opaque and apply_black_mask later
                // clears the black ones.
                target[x * 4 + 3] = 255;
            }
        }
        // Allowed only once every scanline has been read, which the loop above ensures.
        jpeg_finish_decompress(&info);
        return true;
    });
}

// Stops after the header, so the size comes from image_width and image_height; the output size is
// not computed yet.
bool read_jpeg_size(std::string_view bytes, PictureSize& out) {
    return read_jpeg(bytes, [&](jpeg_decompress_struct& info) {
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
        out = PictureSize{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
        return true;
    });
}

std::optional<RgbaPicture> decode_jpeg(std::string_view bytes) {
    RgbaPicture out;
    std::vector<JSAMPLE> row;
    if (!decode_jpeg_into(bytes, out, row)) return std::nullopt;
    return out;
}

// Black is the mask colour. A PNG that brings its own alpha is first laid over black, so what
// it meant to be see-through stays see-through.
void apply_black_mask(RgbaPicture& picture) {
    // Alpha ends up as 0 or 255 only. For example (200, 100, 50) with alpha 128 becomes (100, 50,
    // 25) and opaque, while a colour so faint that all three channels round down to 0 becomes
    // see-through.
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
        std::uint8_t* p = &picture.pixels[i];
        const unsigned alpha = p[3];
        if (alpha != 255) {
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * alpha / 255);
        }
        p[3] = (p[0] | p[1] | p[2]) == 0 ? 0 : 255;
    }
}

bool is_png(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

bool is_jpeg(std::string_view bytes) {
    return bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF";
}

}  // namespace

// The leading bytes choose the decoder, not a file name. Unknown bytes and failed decoding both
// leave the picture empty, and the mask is skipped.
std::optional<RgbaPicture> decode_picture(std::string_view bytes) {
    std::optional<RgbaPicture> picture;
    if (is_png(bytes)) {
        picture = decode_png(bytes);
    } else if (is_jpeg(bytes)) {
        picture = decode_jpeg(bytes);
    }
    if (picture) apply_black_mask(*picture);
    return picture;
}

std::optional<PictureSize> picture_size(std::string_view bytes) {
    PictureSize size;
    if (is_png(bytes)) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            return std::nullopt;
        size = PictureSize{static_cast<int>(image.width), static_cast<int>(image.height)};
        // No finish call follows here, so what the begin call allocated has to be released by
        // hand.
        png_image_free(&image);
    } else if (!is_jpeg(bytes) || !read_jpeg_size(bytes, size)) {
        return std::nullopt;
    }
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

}  // namespace tervik
