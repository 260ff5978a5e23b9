/*
 * Samples, filters and resizes float pixel buffers, converts them to and from PNG and JPEG, and
 * computes seeded noise. Colour values stay unrounded floats through the filters; to8 clamps and
 * rounds them when a picture is written or tested for near-black. Mask filters read neighbours
 * through Gray::get or Gray::sample, so beyond the border they see zero. The JPEG file functions
 * wrap the in-memory encoder and decoder, and the fractal sums build on noise2. No state is kept
 * between calls, so equal arguments give equal pictures.
 */
#include "image.hpp"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

Rgb hsv(float h, float s, float v) {
    // Wraps the hue to one turn, negatives included: -0.25 becomes 0.75.
    h = h - std::floor(h);
    // x is the middle channel, rising and falling between sectors. For h = 0.25, s = v = 1: hp =
    // 1.5 and x = 0.5, giving (0.5, 1, 0). If rounding makes h exactly 1, hp = 6 lands in the last
    // branch with x = 0, which is still red.
    float c = v * s, hp = h * 6.f, x = c * (1 - std::fabs(std::fmod(hp, 2.f) - 1));
    Rgb r;
    if (hp < 1) r = {c, x, 0};
    else if (hp < 2) r = {x, c, 0};
    else if (hp < 3) r = {0, c, x};
    else if (hp < 4) r = {0, x, c};
    else if (hp < 5) r = {x, 0, c};
    else r = {c, 0, x};
    float m = v - c;
    return {r.r + m, r.g + m, r.b + m};
}

Rgb Image::sample(float x, float y) const {
    // Pixel centres lie at half coordinates, so 0.5 is taken off to get index space. The clamp
    // needs at least one pixel, and it keeps x and y non-negative, so the int casts below act as
    // floor.
    x = std::clamp(x - 0.5f, 0.f, float(w - 1));
    y = std::clamp(y - 0.5f, 0.f, float(h - 1));
    int x0 = int(x), y0 = int(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - x0, fy = y - y0;
    Rgb a = mix(at(x0, y0), at(x1, y0), fx), b = mix(at(x0, y1), at(x1, y1), fx);
    return mix(a, b, fy);
}

float Gray::sample(float x, float y) const {
    x -= 0.5f;
    y -= 0.5f;
    // floor, not a cast: x may be negative here, and truncating -0.3 to 0 would give a negative
    // blend fraction instead of 0.7 from column -1.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    float a = lerp(get(x0, y0), get(x0 + 1, y0), fx), b = lerp(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
    return lerp(a, b, fy);
}

Image render(int w, int h, int ss, const std::function<Rgb(float, float)>& f) {
    Image img(w, h);
    float inv = 1.f / float(ss * ss);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb acc;
            // Samples sit at sub-cell centres: ss = 2 gives offsets 0.25 and 0.75. f runs ss * ss
            // times per pixel, and ss must be at least 1.
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) acc = acc + f(x + (i + 0.5f) / ss, y + (j + 0.5f) / ss);
            img.at(x, y) = acc * inv;
        }
    return img;
}

Image downsample(const Image& src, int k) {
    // Integer division drops leftover columns and rows: width 10 with k = 4 gives 2 pixels, and
    // source columns 8 and 9 are ignored.
    Image out(src.w / k, src.h / k);
    float inv = 1.f / float(k * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            Rgb acc;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) acc = acc + src.at(x * k + i, y * k + j);
            out.at(x, y) = acc * inv;
        }
    return out;
}

Gray downsample(const Gray& src, int k) {
    Gray out(src.w / k, src.h / k);
    float inv = 1.f / float(k * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float acc = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) acc += src.at(x * k + i, y * k + j);
            out.at(x, y) = acc * inv;
        }
    return out;
}

Gray blur(const Gray& src, float sigma) {
    // Three sigmas hold nearly all of the Gaussian's weight; sigma 4.4 gives r = 14 and 29 taps.
    // sigma must be above zero, since it is a divisor below.
    int r = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> k(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-0.5f * i * i / (sigma * sigma));
    // Weights sum to 1, so flat areas keep their value; near the border the zeros outside pull the
    // result down.
    for (float& v : k) v /= sum;
    // The Gaussian is separable: a row pass into tmp, then a column pass over tmp, costs two short
    // loops per pixel instead of a full square.
    Gray tmp(src.w, src.h), out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            float acc = 0;
            for (int i = -r; i <= r; ++i) acc += k[i + r] * src.get(x + i, y);
            tmp.at(x, y) = acc;
        }
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            float acc = 0;
            for (int i = -r; i <= r; ++i) acc += k[i + r] * tmp.get(x, y + i);
            out.at(x, y) = acc;
        }
    return out;
}

Gray dilate(const Gray& src, float radius) {
    int r = int(std::ceil(radius + 0.5f));
    struct Tap {
        int dx, dy;
        float w;
    };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // The disc has a one-pixel soft edge. For radius 5.6 the weight is 1 up to distance
            // 5.1 and reaches 0 at 6.1. From radius 0.5 up the centre tap weighs 1, so the result
            // is never below a non-negative source; draw_lettering relies on that when it
            // subtracts ink from rim.
            float w = clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
            if (w > 0) taps.push_back({dx, dy, w});
        }
    Gray out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            float m = 0;
            for (const Tap& t : taps) m = std::max(m, src.get(x + t.dx, y + t.dy) * t.w);
            out.at(x, y) = m;
        }
    return out;
}

void resample_into(const Gray& src, Gray& dst, float dx, float dy, float dw, float dh) {
    // Source pixels per destination pixel. The tap counts below exceed this ratio, so shrinking
    // skips no source pixels: a ratio of 3 takes 4 taps along that axis.
    float sx = src.w / dw, sy = src.h / dh;
    int nx = std::max(1, int(std::ceil(sx)) + 1), ny = std::max(1, int(std::ceil(sy)) + 1);
    int x0 = std::max(0, int(std::floor(dx))), x1 = std::min(dst.w, int(std::ceil(dx + dw)));
    int y0 = std::max(0, int(std::floor(dy))), y1 = std::min(dst.h, int(std::ceil(dy + dh)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float acc = 0;
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    // Taps outside the source rectangle fade to zero in Gray::sample, which gives
                    // partial coverage where the rectangle's edge crosses a pixel.
                    float px = (x + (i + 0.5f) / nx - dx) * sx, py = (y + (j + 0.5f) / ny - dy) * sy;
                    acc += src.sample(px, py);
                }
            // Keeping the larger value lets several masks share dst: a later one whose box
            // overlaps an earlier one cannot erase its ink.
            dst.at(x, y) = std::max(dst.at(x, y), acc / float(nx * ny));
        }
}

static uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }

void snap_near_black(Image& img, int limit) {
    // Compares rounded bytes, the same ones the writers store, so the limit matches the output
    // exactly.
    for (Rgb& p : img.px)
        if (to8(p.r) <= limit && to8(p.g) <= limit && to8(p.b) <= limit) p = {};
}

void save_png(const Image& img, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        std::fclose(f);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, f);
    // Plain 8-bit RGB: the game keys out pure black itself, so no alpha channel is needed.
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    // Writes the header, so size, format and compression level must be set before it, and rows may
    // only follow it.
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(img.w) * 3);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.at(x, y);
            row[x * 3] = to8(p.r);
            row[x * 3 + 1] = to8(p.g);
            row[x * 3 + 2] = to8(p.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

std::vector<uint8_t> encode_jpeg(const Image& img, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer itself; mem and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = img.w;
    c.image_height = img.h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Picks defaults from in_color_space, so that must be set first; quality, sampling and the
    // other overrides must come after or they would be reset.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // Full-resolution chroma: small stones and coloured edges would bleed with 4:2:0.
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.dct_method = JDCT_ISLOW;
    // Builds Huffman tables fitted to this picture: a smaller result with the same pixels, for
    // extra work.
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(img.w) * 3);
    while (c.next_scanline < c.image_height) {
        // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
        int y = c.next_scanline;
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.at(x, y);
            row[x * 3] = to8(p.r);
            row[x * 3 + 1] = to8(p.g);
            row[x * 3 + 2] = to8(p.b);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Copied out before the library's malloc buffer is freed.
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    return out;
}

Image decode_jpeg(const std::vector<uint8_t>& bytes) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    // jpeg_read_header fills in a default here, so the override belongs between it and
    // jpeg_start_decompress, which also settles the output size.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    Image img(d.output_width, d.output_height);
    std::vector<uint8_t> row(size_t(img.w) * 3);
    while (d.output_scanline < d.output_height) {
        // Taken before the read, because reading advances output_scanline.
        int y = d.output_scanline;
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&d, &rp, 1);
        for (int x = 0; x < img.w; ++x) img.at(x, y) = rgb255(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return img;
}

void save_jpeg(const Image& img, const std::string& path, int quality) {
    // Encoding comes first, so an existing file is not truncated until the new bytes are ready.
    std::vector<uint8_t> bytes = encode_jpeg(img, quality);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != bytes.size()) throw std::runtime_error("cannot write " + path);
}

Image load_jpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot read " + path);
    std::vector<uint8_t> bytes;
    uint8_t buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return decode_jpeg(bytes);
}

// --- noise -------------------------------------------------------------------------------

static uint32_t hash3(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative cell coordinates hash as well as positive ones.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

static void grad(int x, int y, uint32_t seed, float& gx, float& gy) {
    // The low 16 bits choose a direction: 0x4000 is a quarter turn.
    float a = float(hash3(x, y, seed) & 0xffff) / 65536.f * 6.2831853f;
    gx = std::cos(a);
    gy = std::sin(a);
}

float noise2(float x, float y, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Quintic fade with zero slope and curvature at both ends, so no creases show at cell borders;
    // 0.5 maps to 0.5.
    float u = fx * fx * fx * (fx * (fx * 6 - 15) + 10), v = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    float n[4];
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i steps in x and bit 1 in y, the order the lerps below expect.
        int cx = x0 + (i & 1), cy = y0 + (i >> 1);
        float gx, gy;
        grad(cx, cy, seed, gx, gy);
        n[i] = gx * (x - cx) + gy * (y - cy);
    }
    // At a cell's centre each corner contributes at most about 0.707, which 1.41 scales to about
    // 1. At lattice points the result is zero.
    return 1.41f * lerp(lerp(n[0], n[1], u), lerp(n[2], n[3], u), v);
}

float fbm(float x, float y, uint32_t seed, int octaves, float lacunarity, float gain) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + 101u * i);
        norm += amp;
        // The shift keeps octaves from sharing the origin, where each would otherwise be zero.
        x = x * lacunarity + 17.3f;
        y = y * lacunarity - 9.1f;
        amp *= gain;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count, which
    // must be at least 1; three octaves at gain 0.5 sum to 0.875.
    return sum / norm;
}

float ridged(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Zero crossings of the noise become crests of height 1, and squaring narrows them: noise
        // of 0.5 yields only 0.25.
        float n = 1.f - std::fabs(noise2(x, y, seed + 211u * i));
        sum += amp * n * n;
        norm += amp;
        x = x * 2.03f + 5.7f;
        y = y * 2.03f - 3.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}
