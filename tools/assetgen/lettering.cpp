#include "lettering.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace {

constexpr int kSS = 4;             // supersampling of the shading pass
constexpr int kPointSize = 400;    // size at which ImageMagick rasterises the outlines
std::string g_font;

// ImageMagick's own convert, not whatever shim may shadow it on PATH.
std::string convert_binary() {
    const char* env = std::getenv("TERVIK_CONVERT");
    return env ? env : "/usr/bin/convert";
}

Gray read_pgm(FILE* p) {
    auto token = [&]() {
        std::string t;
        int c;
        while ((c = std::fgetc(p)) != EOF) {
            if (c == '#') {
                while ((c = std::fgetc(p)) != EOF && c != '\n') {}
                continue;
            }
            if (std::isspace(c)) {
                if (!t.empty()) break;
                continue;
            }
            t += char(c);
        }
        return t;
    };
    if (token() != "P5") throw std::runtime_error("convert did not return a PGM");
    int w = std::stoi(token()), h = std::stoi(token()), maxv = std::stoi(token());
    if (maxv != 255) throw std::runtime_error("unexpected PGM depth");
    Gray g(w, h);
    std::vector<unsigned char> buf(size_t(w) * h);
    if (std::fread(buf.data(), 1, buf.size(), p) != buf.size()) throw std::runtime_error("short PGM");
    for (size_t i = 0; i < buf.size(); ++i) g.v[i] = buf[i] / 255.f;
    return g;
}

// Ink of `text` at kPointSize, trimmed to its bounding box. Cached per text and tracking.
const Gray& hi_mask(const std::string& text, float tracking_px) {
    static std::map<std::pair<std::string, int>, Gray> cache;
    auto key = std::make_pair(text, int(std::lround(tracking_px * 10)));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    for (char c : text)
        // Bytes of 0x80 and above are the accented letters, in UTF-8.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '.' || c == '-' ||
              static_cast<unsigned char>(c) >= 0x80))
            throw std::runtime_error("unsupported character in lettering: " + text);
    char kern[32];
    std::snprintf(kern, sizeof kern, "%.1f", tracking_px);
    std::string cmd = convert_binary() + " -background black -fill white -font '" + g_font +
                      "' -pointsize " + std::to_string(kPointSize) + " -kerning " + kern + " label:'" + text +
                      "' -trim +repage -colorspace Gray -depth 8 pgm:-";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + cmd);
    Gray g = read_pgm(p);
    if (pclose(p) != 0) throw std::runtime_error("convert failed: " + cmd);
    return cache.emplace(key, std::move(g)).first->second;
}

// The text with its accents taken off the capitals (É to E): the same letters on the same line,
// without what stands above the cap line.
std::string without_accents(const std::string& text) {
    // Latin-1 capitals 0xC0 to 0xDD, as the letter under the accent ('?' where none).
    static const char kBase[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUY";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) {
            const int code = 0xC0 + (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            if (code >= 0xC0 && code <= 0xDD) {
                out += kBase[code - 0xC0];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The first row of ink of `text` as ImageMagick sets it (before trimming).
int ink_top(const std::string& text, float tracking_px) {
    char kern[32];
    std::snprintf(kern, sizeof kern, "%.1f", tracking_px);
    std::string cmd = convert_binary() + " -background black -fill white -font '" + g_font +
                      "' -pointsize " + std::to_string(kPointSize) + " -kerning " + kern + " label:'" + text +
                      "' -format '%@' info:";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + cmd);
    int w = 0, h = 0, x = 0, y = 0;
    const int got = std::fscanf(p, "%dx%d+%d+%d", &w, &h, &x, &y);
    if (pclose(p) != 0 || got != 4) throw std::runtime_error("convert failed: " + cmd);
    return y;
}

// How far the accents of `text` reach above its cap line, in the mask's pixels: the trimmed mask
// starts that far above where the capitals start. Nothing for text without accents.
float hi_above_caps(const std::string& text, float tracking_px) {
    const std::string base = without_accents(text);
    if (base == text) return 0;
    static std::map<std::pair<std::string, int>, float> cache;
    auto key = std::make_pair(text, int(std::lround(tracking_px * 10)));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const float above = float(std::max(0, ink_top(base, tracking_px) - ink_top(text, tracking_px)));
    return cache.emplace(key, above).first->second;
}

float hi_cap_height() {
    static float cap = 0;
    if (cap == 0) cap = float(hi_mask("H", 0).h);
    return cap;
}

float tracking_hi(const LetterStyle& st) { return st.tracking * hi_cap_height(); }

// Brightness profile of polished metal reflecting a horizon: bright sky above, a dark band
// just under the middle, lighter ground below.
Rgb metal(Finish f, float t) {
    struct Stop {
        float t;
        Rgb c;
    };
    static const std::vector<Stop> silver = {
        {0.00f, rgb255(252, 253, 255)}, {0.36f, rgb255(204, 209, 220)}, {0.50f, rgb255(138, 144, 158)},
        {0.54f, rgb255(98, 104, 116)},  {0.80f, rgb255(168, 173, 184)}, {1.00f, rgb255(238, 240, 244)}};
    static const std::vector<Stop> orange = {
        {0.00f, rgb255(255, 246, 176)}, {0.36f, rgb255(255, 186, 56)}, {0.50f, rgb255(230, 112, 8)},
        {0.54f, rgb255(186, 78, 0)},    {0.80f, rgb255(242, 140, 20)}, {1.00f, rgb255(255, 216, 112)}};
    static const std::vector<Stop> paint = {{0.0f, rgb255(46, 52, 64)}, {1.0f, rgb255(28, 32, 42)}};
    const auto& s = f == Finish::Silver ? silver : f == Finish::Orange ? orange : paint;
    t = clamp01(t);
    for (size_t i = 1; i < s.size(); ++i)
        if (t <= s[i].t) return mix(s[i - 1].c, s[i].c, (t - s[i - 1].t) / (s[i].t - s[i - 1].t));
    return s.back().c;
}

}  // namespace

void set_letter_font(const std::string& f) { g_font = f; }
const std::string& letter_font() { return g_font; }

float text_width(const std::string& text, const LetterStyle& st) {
    const Gray& m = hi_mask(text, tracking_hi(st));
    return m.w * st.cap / hi_cap_height();
}

void fit_width(const std::string& text, LetterStyle& st, float max_width) {
    float w = text_width(text, st);
    if (w <= max_width) return;
    float cap = st.cap * max_width / w;
    st.top += (st.cap - cap) * 0.5f;
    st.cap = cap;
}

void fit_accents(const std::vector<std::string>& texts, LetterStyle& st, float h) {
    float above = 0;
    for (const std::string& t : texts)
        above = std::max(above, hi_above_caps(t, tracking_hi(st)) * st.cap / hi_cap_height());
    const float margin = st.outline + 1;
    if (st.top - above >= margin) return;
    st.top = above + margin;
    const float over = st.top + st.cap + margin - h;
    if (over > 0) st.cap -= over;
}

void draw_lettering(Image& canvas, const std::vector<TextRun>& runs, const LetterStyle& st) {
    const int W = canvas.w * kSS, H = canvas.h * kSS;
    const float scale = st.cap * kSS / hi_cap_height();
    Gray ink(W, H);
    std::vector<int> owner(size_t(W) * H, -1);
    for (size_t r = 0; r < runs.size(); ++r) {
        const Gray& m = hi_mask(runs[r].text, tracking_hi(st));
        // Capitals stand on the style's cap line; accents rise above it.
        const float above = hi_above_caps(runs[r].text, tracking_hi(st)) * scale;
        float dx = runs[r].x * kSS, dy = st.top * kSS - above, dw = m.w * scale, dh = m.h * scale;
        resample_into(m, ink, dx, dy, dw, dh);
        int pad = int((st.outline + 2) * kSS);
        for (int y = std::max(0, int(dy) - pad); y < std::min(H, int(dy + dh) + pad); ++y)
            for (int x = std::max(0, int(dx) - pad); x < std::min(W, int(dx + dw) + pad); ++x)
                owner[size_t(y) * W + x] = int(r);
    }
    Gray rim = st.outline > 0 ? dilate(ink, st.outline * kSS) : ink;
    Gray height = blur(ink, st.bevel * kSS);

    // Light from the upper left and slightly in front.
    const float lx = -0.45f, ly = -0.65f, lz = 0.62f;
    Image hi(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            size_t i = size_t(y) * W + x;
            if (rim.v[i] <= 0) continue;
            int r = owner[i];
            Finish fin = r >= 0 ? runs[r].finish : Finish::Silver;
            float t = (float(y) / kSS + 0.5f / kSS - st.top) / st.cap;
            float gx = (height.get(x + 1, y) - height.get(x - 1, y)) * 0.5f * st.bevel * kSS * 1.6f;
            float gy = (height.get(x, y + 1) - height.get(x, y - 1)) * 0.5f * st.bevel * kSS * 1.6f;
            float nx = -gx, ny = -gy, nz = 1.f, nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            float diffuse = (nx * lx + ny * ly + nz * lz) / nl / lz;
            float sheen = std::pow(std::max(0.f, (nx * lx + ny * ly + nz * (lz + 1.f)) / nl / 1.62f), 24.f);
            Rgb base = metal(fin, t);
            Rgb col;
            if (fin == Finish::Paint) {
                // Paint sits in the metal: darker on the lit side, a light lip below.
                col = base * (1.f - 0.25f * (diffuse - 1.f));
            } else {
                col = base * std::clamp(0.55f + 0.45f * diffuse, 0.35f, 1.35f) + grey(0.35f * sheen);
            }
            Rgb rimcol = fin == Finish::Paint ? rgb255(236, 238, 242) : rgb255(22, 20, 26);
            float a = ink.v[i], o = rim.v[i];
            hi.px[i] = col * a + rimcol * (o - a);
        }
    Image lo = downsample(hi, kSS);
    Gray clo = downsample(rim, kSS);
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            float c = clo.at(x, y);
            canvas.at(x, y) = canvas.at(x, y) * (1.f - c) + lo.at(x, y);
        }
}

Image caption(int w, int h, const std::string& text, Finish finish, const LetterStyle& style, float x) {
    Image img(w, h);
    LetterStyle st = style;
    fit_width(text, st, w - 2 * std::max(x, 3.f + st.outline));
    if (x < 0) x = (w - text_width(text, st)) * 0.5f;
    draw_lettering(img, {{text, x, finish}}, st);
    snap_near_black(img, 4);
    return img;
}
