// Pixel buffers, file writers and the small numeric toolbox shared by every picture.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(float s, Rgb a) { return a * s; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline Rgb rgb255(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f}; }
inline Rgb grey(float v) { return {v, v, v}; }

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
Rgb hsv(float h, float s, float v);  // h in turns (0..1)

// Colour image with float channels in 0..1 (values outside are clamped on output).
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Image() = default;
    Image(int w_, int h_, Rgb fill = {}) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
    Rgb sample(float x, float y) const;  // bilinear, clamped at the border
};

// Single-channel buffer: masks, height fields, coverage.
struct Gray {
    int w = 0, h = 0;
    std::vector<float> v;
    Gray() = default;
    Gray(int w_, int h_, float fill = 0) : w(w_), h(h_), v(size_t(w_) * h_, fill) {}
    float& at(int x, int y) { return v[size_t(y) * w + x]; }
    float at(int x, int y) const { return v[size_t(y) * w + x]; }
    float get(int x, int y) const {  // zero outside
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : v[size_t(y) * w + x];
    }
    float sample(float x, float y) const;  // bilinear, zero outside
};

// Renders a picture by averaging ss x ss samples of f per pixel; f gets pixel coordinates
// (0,0 is the top-left corner of the first pixel).
Image render(int w, int h, int ss, const std::function<Rgb(float, float)>& f);

Image downsample(const Image& src, int factor);
Gray downsample(const Gray& src, int factor);
Gray blur(const Gray& src, float sigma);
Gray dilate(const Gray& src, float radius);
// Area-averaged resampling of a mask into a w x h buffer; the source rectangle is mapped onto
// the destination rectangle (dx, dy, dw, dh) and everything else stays 0.
void resample_into(const Gray& src, Gray& dst, float dx, float dy, float dw, float dh);

// Pixels whose channels all round to at most `limit` become exact black, so the game's colour
// key (pure black is see-through) gets clean edges instead of faint dark specks.
void snap_near_black(Image& img, int limit);

void save_png(const Image& img, const std::string& path);
void save_jpeg(const Image& img, const std::string& path, int quality);
std::vector<uint8_t> encode_jpeg(const Image& img, int quality);
Image decode_jpeg(const std::vector<uint8_t>& bytes);
Image load_jpeg(const std::string& path);  // used to check what the game will actually see

// Deterministic randomness: every picture and sound seeds its own generator.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float uniform() { return float(next() >> 40) / float(1 << 24); }  // [0,1)
    float range(float a, float b) { return a + (b - a) * uniform(); }
    int irange(int a, int b) { return a + int(next() % uint64_t(b - a + 1)); }
};

// Gradient noise in roughly -1..1 and fractal sums of it; `seed` picks an independent field.
float noise2(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves, float lacunarity = 2.0f, float gain = 0.5f);
float ridged(float x, float y, uint32_t seed, int octaves);
