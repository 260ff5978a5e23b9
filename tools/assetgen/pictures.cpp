// Stones, burst frames, the octagon, captions, title and logo.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "assets.hpp"
#include "lettering.hpp"

int g_jpeg_quality_small = 100;
int g_jpeg_quality_large = 92;

namespace {

constexpr float kUnit = 25.f;  // stones are designed on a 25 x 25 grid and scaled from there

Rgb lighten(Rgb c, float k) { return mix(c, grey(1.f), k); }

// Shading of a bevelled square at (u, v) in stone units. `face` is the colour of the flat top.
// The stones turn with the octagon, so the light comes from the viewer: every facet of the bevel
// is shaded alike and the highlight sits in the middle, and a stone reads the same on every arm.
Rgb bevel_shade(Rgb face, float u, float v, float bevel = 3.2f) {
    float dl = u, dt = v, dr = kUnit - u, db = kUnit - v;
    float m = std::min(std::min(dl, dr), std::min(dt, db));
    Rgb c;
    if (m < bevel) {
        // The bevel rises from a dark lip to a lit crest where it meets the face.
        float t = m / bevel;
        c = mix(face * 0.55f, lighten(face, 0.30f), t * t);
        if (m < 0.8f) c = c * 0.75f;  // neighbouring stones stay apart
    } else {
        // The face: a shallow dome, brightest in the middle, with a soft round gloss.
        float dx = u - 12.5f, dy = v - 12.5f;
        float r2 = (dx * dx + dy * dy) / (9.3f * 9.3f);
        c = face * (1.02f - 0.10f * r2);
        c = lighten(c, 0.16f * std::exp(-r2 * 3.f));
    }
    return c;
}

// Distance of (u, v) from the square's outer edge, in stone units.
float edge_distance(float u, float v) {
    return std::min(std::min(u, kUnit - u), std::min(v, kUnit - v));
}

// Keeps stones clearly apart from the see-through black: nothing darker than a dim grey.
Rgb lift(Rgb c) {
    float mx = std::max(c.r, std::max(c.g, c.b));
    const float floor = 0.16f;
    if (mx < floor) c = c + grey(floor - mx);
    return c;
}

// Box distance (negative inside) for half sizes bx, by.
float box_sd(float x, float y, float bx, float by) {
    float qx = std::fabs(x) - bx, qy = std::fabs(y) - by;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f);
}

// The symbols of the colour stones, as distances (negative inside) around the stone's centre,
// y pointing down. None of them turns into another when the octagon turns by 45 degrees (so
// there is a square but no diamond, a plus but no cross).
float symbol_sd(int code, float x, float y) {
    switch (code) {
        case 1:  // blue: disc
            return std::sqrt(x * x + y * y) - 5.4f;
        case 2: {  // green: triangle, point up
            const float k = std::sqrt(3.f), r = 6.6f;
            float px = std::fabs(x) - r, py = -(y - 0.9f) + r / k;
            if (px + k * py > 0) {
                float nx = (px - k * py) * 0.5f, ny = (-k * px - py) * 0.5f;
                px = nx;
                py = ny;
            }
            px -= std::clamp(px, -2.f * r, 0.f);
            return -std::sqrt(px * px + py * py) * (py < 0 ? -1.f : 1.f);
        }
        case 3: {  // red: heart
            const float s = 12.4f;
            float px = std::fabs(x) / s, py = (6.4f - y) / s;
            float d;
            if (py + px > 1.f) {
                float ax = px - 0.25f, ay = py - 0.75f;
                d = std::sqrt(ax * ax + ay * ay) - std::sqrt(2.f) / 4.f;
            } else {
                float ax = px, ay = py - 1.f;
                float h = 0.5f * std::max(px + py, 0.f);
                float bx = px - h, by = py - h;
                d = std::sqrt(std::min(ax * ax + ay * ay, bx * bx + by * by)) *
                    (px - py < 0 ? -1.f : 1.f);
            }
            return d * s;
        }
        case 4: {  // yellow: crescent
            float outer = std::sqrt(x * x + y * y) - 6.2f;
            float cx = x - 3.4f, cy = y + 1.6f;
            float bite = 5.0f - std::sqrt(cx * cx + cy * cy);
            return std::max(outer, bite);
        }
        case 5: {  // white: ring
            float r = std::sqrt(x * x + y * y);
            return std::fabs(r - 4.6f) - 1.7f;
        }
        case 6:  // blue-green: plus
            return std::min(box_sd(x, y, 6.2f, 1.9f), box_sd(x, y, 1.9f, 6.2f));
        case 7: {  // purple: five-pointed star, point up
            const float k1x = 0.809016994f, k1y = -0.587785252f, r = 7.0f, rf = 0.45f;
            float px = std::fabs(x), py = -(y - 0.6f);
            float d1 = std::max(k1x * px + k1y * py, 0.f);
            px -= 2 * d1 * k1x;
            py -= 2 * d1 * k1y;
            float d2 = std::max(-k1x * px + k1y * py, 0.f);
            px -= 2 * d2 * -k1x;
            py -= 2 * d2 * k1y;
            px = std::fabs(px);
            py -= r;
            float bax = rf * -k1y, bay = rf * k1x - 1.f;
            float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.f, r);
            float ex = px - bax * h, ey = py - bay * h;
            return std::sqrt(ex * ex + ey * ey) * ((py * bax - px * bay) < 0 ? -1.f : 1.f);
        }
        case 8:  // orange: square
            return box_sd(x, y, 4.6f, 4.6f);
        default:  // black: bar
            return box_sd(x, y, 6.4f, 2.1f);
    }
}

float luminance(Rgb c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A colour stone: the bevelled face with its symbol pressed in. Light faces get a dark symbol
// and dark faces a light one, each with a thin edge of the other tone, so the symbol stays
// readable on every colour and under every kind of colour blindness.
Rgb colour_stone_shade(int code, float u, float v) {
    Rgb face = stone_colour(code);
    Rgb c = bevel_shade(face, u, v);
    float d = symbol_sd(code, u - 12.5f, v - 12.5f);
    bool light = luminance(face) > 0.28f;
    Rgb ink = light ? face * 0.28f : lighten(face, 0.82f);
    Rgb edge = light ? lighten(face, 0.55f) : face * 0.45f;
    if (d < 0) return mix(ink, mix(ink, edge, 0.35f), smoothstep(-1.2f, 0.f, d));
    if (d < 1.0f) return mix(edge, c, smoothstep(0.3f, 1.0f, d));
    return c;
}

Image stone_from(const std::function<Rgb(float, float)>& f) {
    return render(25, 25, 8, [&](float x, float y) { return lift(f(x, y)); });
}

// Base of a special stone: a dark backing of its own colour inside a bright rim of the same
// hue, so that no special stone merges with the grey octagon and brackets.
Rgb special_base(Rgb backing, Rgb rim, float u, float v) {
    float dx = u - 12.5f, dy = v - 12.5f;
    if (edge_distance(u, v) < 3.2f) return bevel_shade(rim, u, v);
    return backing * (1.15f - 0.35f * (dx * dx + dy * dy) / 90.f);
}

float seg_dist(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.f, 1.f);
    float dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// A red dynamite stick; `along` is the long axis coordinate (0..1 over the stick) and
// `across` runs -1..1 over its width. Returns false outside the stick.
bool dynamite_body(float along, float across, Rgb& out) {
    if (along < 0 || along > 1 || std::fabs(across) > 1) return false;
    float round = std::sqrt(std::max(0.f, 1.f - across * across));  // cylinder profile
    Rgb red = rgb255(205, 32, 26) * (0.45f + 0.65f * round);
    float band = std::min(std::fabs(along - 0.18f), std::fabs(along - 0.82f));
    if (band < 0.05f) red = rgb255(120, 70, 40) * (0.55f + 0.6f * round);  // paper wraps
    float hl = std::exp(-(across + 0.35f) * (across + 0.35f) * 18.f);
    out = lighten(red, 0.45f * hl);
    return true;
}

Rgb spark(Rgb under, float u, float v, float cx, float cy) {
    float dx = u - cx, dy = v - cy, d = std::sqrt(dx * dx + dy * dy);
    float ang = std::atan2(dy, dx);
    float rays = std::pow(std::fabs(std::cos(ang * 4.f)), 6.f);
    float glow = std::exp(-d * d * 0.22f) + 0.75f * rays * std::exp(-d * 0.7f);
    Rgb hot = mix(rgb255(255, 170, 30), rgb255(255, 255, 220), std::exp(-d * d * 0.8f));
    return mix(under, hot, clamp01(glow));
}

Rgb fuse(Rgb under, float u, float v, const std::vector<std::pair<float, float>>& pts) {
    float d = 1e9f;
    for (size_t i = 1; i < pts.size(); ++i)
        d = std::min(d, seg_dist(u, v, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second));
    float cover = clamp01(1.5f - d * 1.5f);
    return mix(under, rgb255(74, 58, 40), cover);
}

// The arm dynamite stands along its arm on navy, the ring dynamite lies across on amber.
Image dynamite_upright() {
    return stone_from([](float u, float v) {
        Rgb c = special_base(rgb255(18, 34, 86), rgb255(70, 124, 232), u, v);
        Rgb body;
        if (dynamite_body((v - 7.0f) / 15.0f, (u - 12.5f) / 5.0f, body)) c = body;
        c = fuse(c, u, v, {{12.5f, 7.0f}, {12.9f, 5.2f}, {14.6f, 4.0f}, {16.2f, 3.8f}});
        return spark(c, u, v, 16.8f, 3.8f);
    });
}

Image dynamite_lying() {
    return stone_from([](float u, float v) {
        Rgb c = special_base(rgb255(86, 56, 6), rgb255(236, 176, 40), u, v);
        Rgb body;
        if (dynamite_body((u - 3.5f) / 15.5f, (v - 13.5f) / 5.0f, body)) c = body;
        c = fuse(c, u, v, {{19.0f, 13.5f}, {20.8f, 12.6f}, {21.6f, 10.6f}, {21.4f, 8.4f}});
        return spark(c, u, v, 21.3f, 7.4f);
    });
}

// A small stone of colour `code` in the square [x0, x0 + s) x [y0, y0 + s), or false.
bool mini_stone(float u, float v, float x0, float y0, float s, int code, Rgb& out) {
    float lu = u - x0, lv = v - y0;
    if (lu < 0 || lv < 0 || lu >= s || lv >= s) return false;
    out = bevel_shade(stone_colour(code), lu * kUnit / s, lv * kUnit / s, 5.0f);
    return true;
}

// The rebuild stones: a 3 x 3 pattern of small stones on a backing of their own. Cells with
// code 0 are only pressed into the backing, so the lit cells draw a figure: the outer rebuild
// stone a ring round an empty middle (on magenta), the arm rebuild stone a column (on teal).
Image rebuild_stone(Rgb backing, Rgb rim, const int (&codes)[9]) {
    return stone_from([&](float u, float v) {
        Rgb c = special_base(backing, rim, u, v);
        const float x0 = 4.6f, cell = 5.6f, gap = 0.9f;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Rgb m;
                float cx = x0 + i * cell + gap * 0.5f, cy = x0 + j * cell + gap * 0.5f;
                int code = codes[j * 3 + i];
                if (code > 0 && mini_stone(u, v, cx, cy, cell - gap, code, m)) c = m;
                if (code == 0 && u >= cx && v >= cy && u < cx + cell - gap && v < cy + cell - gap)
                    c = backing * 0.55f;
            }
        return c;
    });
}

// The no-move stone: a red no-entry sign on an icy backing.
Image nomove_stone() {
    return stone_from([](float u, float v) {
        Rgb c = special_base(rgb255(16, 44, 64), rgb255(128, 196, 236), u, v);
        float dx = u - 12.5f, dy = v - 12.5f, d = std::sqrt(dx * dx + dy * dy);
        if (d < 8.4f) c = grey(0.95f);  // white ring round the sign
        if (d < 7.4f) {
            float hi = std::exp(-(dx * dx + dy * dy) * 0.02f);
            c = mix(rgb255(150, 12, 14), rgb255(236, 44, 40), 0.45f + 0.55f * hi);
            if (std::fabs(dy) < 1.7f && std::fabs(dx) < 5.0f) c = grey(0.97f);
        }
        return c;
    });
}

// The explosion stone: a bold eight-pointed burst, white-hot in the middle, on dark red.
Image explode_stone() {
    return stone_from([](float u, float v) {
        Rgb c = special_base(rgb255(62, 10, 6), rgb255(236, 76, 30), u, v);
        float dx = u - 12.5f, dy = v - 12.5f, d = std::sqrt(dx * dx + dy * dy),
              a = std::atan2(dy, dx);
        float spikes = std::pow(std::fabs(std::cos(4.f * a)), 3.f);
        float reach = 4.2f + 4.6f * spikes;
        if (d < reach) {
            float t = d / reach;
            c = mix(rgb255(255, 250, 210), mix(rgb255(255, 200, 40), rgb255(255, 110, 20), t),
                    smoothstep(0.15f, 0.6f, t));
        }
        return c;
    });
}

Image rainbow_stone() {
    return stone_from([](float u, float v) {
        float h = (u + v) / 50.f * 0.95f;
        Rgb face = hsv(h, 0.85f, 1.0f);
        return bevel_shade(face, u, v);
    });
}

// The flash that marks a cleared cell: white hot in the middle, glowing warm towards the rim,
// with a faint star of rays, so it never reads as the white stone.
Image flash_frame() {
    return render(25, 25, 8, [](float u, float v) {
        Rgb c = mix(rgb255(255, 190, 84), rgb255(255, 253, 246),
                    smoothstep(0.f, 3.4f, edge_distance(u, v)));
        float dx = u - 12.5f, dy = v - 12.5f, r = std::sqrt(dx * dx + dy * dy),
              a = std::atan2(dy, dx);
        float rays = std::pow(std::fabs(std::cos(2.f * a)), 10.f) * std::exp(-r * 0.05f);
        return mix(c, grey(1.f), 0.6f * rays);
    });
}

// A burst frame: the pale, glowing card with a ragged hole of radius about `blot`, whose edge
// glows white-hot and orange. A pixel is either all hole (exact black) or all card, never a
// dark mix of both, so the hole's outline stays clean where it shows the field behind.
Image burst_frame(float blot, uint32_t seed) {
    auto card = [&](float u, float v, bool& hole) {
        float dx = u - 12.5f, dy = v - 12.5f, d = std::sqrt(dx * dx + dy * dy);
        float a = std::atan2(dy, dx);
        float rag = 0.20f * noise2(std::cos(a) * 2.2f + 3.f, std::sin(a) * 2.2f, seed) +
                    0.16f * std::pow(std::fabs(std::sin(a * 4.5f + float(seed))), 8.f);
        float edge = d - blot * (1.f + rag);
        hole = edge < 0;
        Rgb c = mix(rgb255(255, 204, 120), rgb255(252, 246, 230),
                    smoothstep(0.f, 3.f, edge_distance(u, v)));
        c = mix(c, rgb255(255, 142, 28), std::exp(-edge / 1.8f) * 0.85f);
        return mix(c, rgb255(255, 238, 170), std::exp(-edge / 0.5f));
    };
    Image img(25, 25);
    const int ss = 8;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            Rgb sum;
            int holes = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    bool hole;
                    Rgb c = card(x + (i + 0.5f) / ss, y + (j + 0.5f) / ss, hole);
                    if (hole)
                        ++holes;
                    else
                        sum = sum + c;
                }
            img.at(x, y) = 2 * holes >= ss * ss ? Rgb{} : sum * (1.f / float(ss * ss - holes));
        }
    return img;
}

// Writes a picture whose exact-black pixels are holes. JPEG rounding lets some of them come
// back as 1 or 2, which the game would draw as a dark crust round the hole. So, block by
// 8 x 8 coding block, the lit pixels are nudged by a level or two (invisible on a bright
// card) until every hole pixel of the block decodes to exact black again.
void save_holed_jpeg(Image img, const std::string& path, int quality) {
    for (Rgb& p : img.px)
        p = rgb255(int(std::lround(clamp01(p.r) * 255)), int(std::lround(clamp01(p.g) * 255)),
                   int(std::lround(clamp01(p.b) * 255)));
    std::vector<bool> hole(img.px.size());
    for (size_t i = 0; i < hole.size(); ++i)
        hole[i] = img.px[i].r == 0 && img.px[i].g == 0 && img.px[i].b == 0;
    Rng rng(4242);
    Image seen = decode_jpeg(encode_jpeg(img, quality));
    int unclean = 0;
    for (int by = 0; by < img.h; by += 8)
        for (int bx = 0; bx < img.w; bx += 8) {
            std::vector<int> lit;
            auto stray = [&](const Image& dec) {
                int sum = 0;
                for (int y = by; y < std::min(by + 8, img.h); ++y)
                    for (int x = bx; x < std::min(bx + 8, img.w); ++x)
                        if (hole[size_t(y) * img.w + x]) {
                            const Rgb& p = dec.at(x, y);
                            sum += int(std::lround(255 * std::max(p.r, std::max(p.g, p.b))));
                        }
                return sum;
            };
            for (int y = by; y < std::min(by + 8, img.h); ++y)
                for (int x = bx; x < std::min(bx + 8, img.w); ++x)
                    if (!hole[size_t(y) * img.w + x]) lit.push_back(y * img.w + x);
            int bad = stray(seen);
            for (int trial = 0; bad > 0 && !lit.empty() && trial < 20000; ++trial) {
                Image next = img;
                // Blocks with only a few lit pixels need larger nudges to find a clean rounding.
                const int steps[] = {2, 5, 10};
                int step = steps[(trial / 2000) % 3];
                for (int k = rng.irange(1, 3); k > 0; --k) {
                    Rgb& p = next.px[size_t(lit[size_t(rng.irange(0, int(lit.size()) - 1))])];
                    float* ch = rng.irange(0, 2) == 0 ? &p.r : rng.irange(0, 1) ? &p.g : &p.b;
                    *ch =
                        std::clamp(*ch + float(rng.irange(-step, step)) / 255.f, 40.f / 255.f, 1.f);
                }
                Image dec = decode_jpeg(encode_jpeg(next, quality));
                int b = stray(dec);
                if (b <= bad) {
                    img = next;
                    seen = dec;
                    bad = b;
                }
            }
            // A corner with a mere sliver of card left: let the hole take the whole block.
            if (bad > 0 && lit.size() <= 8) {
                for (int i : lit) img.px[size_t(i)] = Rgb{};
                bad = 0;
            }
            unclean += bad > 0;
        }
    if (unclean > 0) std::printf("  %s: %d blocks keep stray dark pixels\n", path.c_str(), unclean);
    save_checked_jpeg(img, path, quality);
}

// Regular octagon with flat top, bottom and sides; distance to its outline (negative inside).
float octagon_sd(float x, float y, float apothem) {
    float ax = std::fabs(x), ay = std::fabs(y);
    return std::max(std::max(ax, ay), (ax + ay) * 0.70710678f) - apothem;
}

// Outward normal of the octagon side nearest to (x, y).
void octagon_normal(float x, float y, float& nx, float& ny) {
    float ang = std::atan2(y, x);
    float k = std::round(ang / (3.14159265f / 4));
    nx = std::cos(k * 3.14159265f / 4);
    ny = std::sin(k * 3.14159265f / 4);
}

Image octagon_picture() {
    Image img = render(63, 63, 8, [](float px, float py) {
        float x = px - 31.5f, y = py - 31.5f;
        float sd = octagon_sd(x, y, 30.6f);
        if (sd > 0) return Rgb{};
        float nx, ny;
        octagon_normal(x, y, nx, ny);
        float lit = -(nx * 0.55f + ny * 0.83f);  // light from the top, a little left
        float r = std::sqrt(x * x + y * y), ang = std::atan2(y, x);
        // Spun metal: fine concentric streaks.
        float streak = 0.5f * noise2(r * 2.2f, ang * 0.8f, 77) + 0.25f * noise2(r * 6.f, ang * 2.f, 78);
        Rgb metal = grey(0.64f + 0.05f * streak) * rgb255(236, 240, 248);
        Rgb c;
        if (sd > -1.0f) c = grey(0.28f);                               // outer lip
        else if (sd > -4.2f) c = metal * (1.f + 0.42f * lit);          // bevel
        else {
            c = metal * (1.04f - 0.10f * (y / 31.f));                  // face
            float inner = octagon_sd(x, y, 20.5f);
            if (std::fabs(inner) < 0.75f) c = c * 0.55f;                    // engraved groove
            else if (inner > 0.75f && inner < 1.6f) c = lighten(c, 0.25f);  // its lit edge
            if (r < 7.5f) {                                                 // centre hub
                float hx = x + 2.f, hy = y + 2.5f;
                c = grey(0.46f + 0.38f * std::exp(-(hx * hx + hy * hy) * 0.05f));
                if (r > 6.6f) c = grey(0.30f);
            }
            // Eight screw heads near the corners of the engraved octagon.
            for (int k = 0; k < 8; ++k) {
                float a = (k + 0.5f) * 3.14159265f / 4;
                float sx = x - 25.2f * std::cos(a), sy = y - 25.2f * std::sin(a);
                float sdist = std::sqrt(sx * sx + sy * sy);
                if (sdist < 1.6f) c = grey(0.40f + 0.30f * clamp01(-(sx + sy) * 0.4f + 0.5f));
            }
        }
        return c;
    });
    snap_near_black(img, 3);
    return img;
}

std::string path_of(const std::string& dat, const char* name) { return dat + "/" + name; }

LetterStyle menu_style() {
    LetterStyle s;
    s.cap = 19;
    s.top = 5.5f;
    return s;
}

constexpr float kMenuLeft = 4.f;

// Background numeral: a small dark display in a metal bezel. JPEG smears fine detail into
// the black surroundings, which the game would show as dark specks; a rectangle that covers
// whole 8 x 8 coding blocks keeps every block either all picture or all exact black.
Image numeral(const char* digit, Finish finish) {
    Image img(75, 57);
    const int x0 = 16, x1 = 63, y0 = 8, y1 = 55;  // inclusive, on block boundaries
    bool hot = finish == Finish::Orange;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int e = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
            Rgb c;
            if (e < 2) c = (x - x0 == e || y - y0 == e) ? grey(0.80f) : grey(0.40f);
            else if (e < 3) c = grey(0.12f);
            else {
                float t = float(y - y0) / (y1 - y0);
                c = grey(0.075f - 0.02f * t) * rgb255(220, 226, 255);
                if (hot) {
                    float dx = (x - 39.5f) / 20.f, dy = (y - 31.5f) / 20.f;
                    c = c + rgb255(120, 60, 10) * (0.25f * std::exp(-(dx * dx + dy * dy)));
                }
            }
            img.at(x, y) = c;
        }
    LetterStyle st;
    st.cap = 28;
    st.top = (y0 + y1 + 1) * 0.5f - st.cap * 0.5f;
    st.outline = 1.6f;
    st.bevel = 1.5f;
    draw_lettering(img, {{digit, (x0 + x1 + 1) * 0.5f - text_width(digit, st) * 0.5f, finish}}, st);
    return img;
}

}  // namespace

// The lettered pictures in the language being made: the menu rows in both states, the game-over
// picture and the option rows. A text too long for its picture shrinks, and with it every
// picture of its family, so the rows of one page keep one size.
void make_captions(const std::string& dat) {
    struct Item {
        const char* base;
        const char* text;
    };
    const Item items[] = {{"g_neues_spiel", translatable("NEUES SPIEL")},
                          {"g_highscore", translatable("HIGHSCORE")},
                          {"g_optionen", translatable("OPTIONEN")},
                          {"g_credits", translatable("CREDITS")},
                          {"g_ende", translatable("ENDE")},
                          {"g_weiterspielen", translatable("WEITERSPIELEN")},
                          {"g_help", translatable("HELP")}};
    LetterStyle menu = menu_style();
    std::vector<std::string> menu_texts;
    for (const Item& it : items) menu_texts.push_back(tr(it.text));
    for (const std::string& text : menu_texts) fit_width(text, menu, 288);
    fit_accents(menu_texts, menu, 30);
    for (const Item& it : items) {
        save_png(caption(300, 30, tr(it.text), Finish::Silver, menu, kMenuLeft),
                 dat + "/" + it.base + ".png");
        save_png(caption(300, 30, tr(it.text), Finish::Orange, menu, kMenuLeft),
                 dat + "/" + it.base + "2.png");
    }

    LetterStyle big;
    big.cap = 32;
    big.top = 9;
    big.outline = 1.8f;
    big.bevel = 1.6f;
    // caption() shrinks a longer text to the picture.
    const std::string game_over = tr(translatable("GAME OVER"));
    fit_width(game_over, big, 240.4f);
    fit_accents({game_over}, big, 50);
    save_png(caption(250, 50, game_over, Finish::Silver, big), path_of(dat, "g_gameover.png"));

    // Option rows: the label on the left, on and off in two columns on the right (on first,
    // matching Left = on, Right = off).
    const std::string on = tr(translatable("AN")), off = tr(translatable("AUS"));
    const std::string sound = tr(translatable("SOUND")), music = tr(translatable("MUSIC"));
    const std::string background = tr(translatable("HINTERGRUND"));
    LetterStyle row = menu_style();
    const auto columns = [&](float& on_x, float& off_x) {
        off_x = 300 - 6 - text_width(off, row);
        on_x = off_x - 22 - text_width(on, row);
    };
    float on_x = 0, off_x = 0;
    columns(on_x, off_x);
    // The longer label must end well before the first column.
    for (int tries = 0; tries < 20; ++tries) {
        const float room = on_x - 14 - kMenuLeft;
        const float widest = std::max(text_width(sound, row), text_width(music, row));
        if (widest <= room) break;
        row.cap *= std::max(0.8f, room / widest);
        columns(on_x, off_x);
    }
    fit_width(background, row, 288);
    struct Row {
        const char* file;
        const std::string& label;
        int h;
        int orange;  // 0 none, 1 on, 2 off
    };
    const Row rows[] = {{"sound.png", sound, 40, 0},     {"soundan.png", sound, 40, 1},
                        {"soundaus.png", sound, 40, 2},  {"music.png", music, 57, 0},
                        {"musican.png", music, 57, 1},   {"musicaus.png", music, 57, 2}};
    for (const Row& r : rows) {
        Image img(300, r.h);
        row.top = (r.h - row.cap) * 0.5f;
        draw_lettering(img,
                       {{r.label, kMenuLeft, Finish::Silver},
                        {on, on_x, r.orange == 1 ? Finish::Orange : Finish::Silver},
                        {off, off_x, r.orange == 2 ? Finish::Orange : Finish::Silver}},
                       row);
        snap_near_black(img, 4);
        save_png(img, path_of(dat, r.file));
    }
    row.top = (57 - row.cap) * 0.5f;
    save_png(caption(300, 57, background, Finish::Silver, row, kMenuLeft),
             path_of(dat, "hintergrund.png"));
}

namespace {

void make_numerals(const std::string& dat) {
    for (const char* d : {"1", "2"}) {
        save_checked_jpeg(numeral(d, Finish::Silver), path_of(dat, (std::string(d) + ".jpg").c_str()),
                          g_jpeg_quality_small);
        save_checked_jpeg(numeral(d, Finish::Orange), path_of(dat, (std::string(d) + "2.jpg").c_str()),
                          g_jpeg_quality_small);
    }
}

void make_title(const std::string& dat) {
    Image img(200, 350);
    const float block = 96;
    LetterStyle name;
    name.cap = 42;
    name.outline = 2.0f;
    name.bevel = 2.0f;
    name.tracking = 0.08f;
    LetterStyle small;
    small.cap = 11;
    small.outline = 1.0f;
    small.bevel = 0.7f;
    small.tracking = 0.25f;
    fit_width("TERVIK", name, 184);
    // Vertically centred stack: block, name, rule, version.
    float total = block + 34 + name.cap + 18 + small.cap;
    float y = (350 - total) * 0.5f;
    paint_block_of_four(img, (200 - block) * 0.5f, y, block);
    y += block + 34;
    name.top = y;
    draw_lettering(img, {{"TERVIK", (200 - text_width("TERVIK", name)) * 0.5f, Finish::Silver}}, name);
    y += name.cap + 10;
    for (int x = 34; x < 166; ++x) {  // polished rule under the name
        float fade = smoothstep(34, 60, float(x)) * smoothstep(166, 140, float(x));
        img.at(x, int(y)) = grey(0.78f * fade + 0.12f);
        img.at(x, int(y) + 1) = grey(0.35f * fade + 0.08f);
    }
    y += 8;
    small.top = y;
    draw_lettering(img, {{"V 0.5", (200 - text_width("V 0.5", small)) * 0.5f, Finish::Orange}}, small);
    snap_near_black(img, 4);
    save_checked_jpeg(img, path_of(dat, "titel.jpg"), g_jpeg_quality_large + 3);
}

void make_logo(const std::string& dat) {
    Image img(250, 188);
    // Emblem: a small metal octagon carrying the block of four.
    Image oct = octagon_picture();
    const float ex = (250 - 84) * 0.5f, ey = 6, es = 84;
    for (int y = 0; y < 84; ++y)
        for (int x = 0; x < 84; ++x) {
            Rgb c = oct.sample((x + 0.5f) * 63.f / es, (y + 0.5f) * 63.f / es);
            img.at(int(ex) + x, int(ey) + y) = c;
        }
    paint_block_of_four(img, ex + 23, ey + 23, 38);
    LetterStyle name;
    name.cap = 40;
    name.top = 102;
    name.outline = 2.0f;
    name.bevel = 1.9f;
    name.tracking = 0.08f;
    fit_width("TERVIK", name, 226);
    draw_lettering(img, {{"TERVIK", (250 - text_width("TERVIK", name)) * 0.5f, Finish::Silver}}, name);
    LetterStyle studio;
    studio.cap = 11;
    studio.top = 158;
    studio.outline = 1.0f;
    studio.bevel = 0.7f;
    studio.tracking = 0.22f;
    const char* s = "KOBALTKIESEL STUDIO";
    draw_lettering(img, {{s, (250 - text_width(s, studio)) * 0.5f, Finish::Orange}}, studio);
    snap_near_black(img, 4);
    save_png(img, path_of(dat, "logo.png"));
}

}  // namespace

Rgb stone_colour(int code) {
    switch (code) {
        // Picked so that every two faces stay well apart for normal sight and under simulated
        // protanopia, deuteranopia and tritanopia: lightness carries what hue cannot.
        case 1:
            return rgb255(67, 113, 255);
        case 2:
            return rgb255(91, 203, 119);
        case 3:
            return rgb255(220, 37, 35);
        case 4:
            return rgb255(255, 228, 53);
        case 5:
            return rgb255(237, 237, 241);
        case 6:
            return rgb255(0, 128, 123);
        case 7:
            return rgb255(131, 4, 167);
        case 8:
            return rgb255(247, 133, 12);
        default:
            return rgb255(44, 44, 50);
    }
}

void paint_stone(Image& img, float x0, float y0, float size, Rgb face) {
    int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0)), n = int(std::ceil(size)) + 1;
    for (int y = iy0; y < iy0 + n; ++y)
        for (int x = ix0; x < ix0 + n; ++x) {
            if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
            Rgb acc;
            float cover = 0;
            const int ss = 4;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    float u = (x + (i + 0.5f) / ss - x0) / size * kUnit, v = (y + (j + 0.5f) / ss - y0) / size * kUnit;
                    if (u < 0 || v < 0 || u >= kUnit || v >= kUnit) continue;
                    acc = acc + lift(bevel_shade(face, u, v));
                    cover += 1;
                }
            if (cover > 0) img.at(x, y) = img.at(x, y) * (1 - cover / (ss * ss)) + acc * (1.f / (ss * ss));
        }
}

void paint_block_of_four(Image& img, float x0, float y0, float size) {
    float gap = size * 0.04f, s = (size - gap) * 0.5f;
    paint_stone(img, x0, y0, s, stone_colour(1));
    paint_stone(img, x0 + s + gap, y0, s, stone_colour(2));
    paint_stone(img, x0, y0 + s + gap, s, stone_colour(3));
    paint_stone(img, x0 + s + gap, y0 + s + gap, s, stone_colour(4));
}

void save_checked_jpeg(const Image& img, const std::string& path, int quality) {
    save_jpeg(img, path, quality);
    Image back = load_jpeg(path);
    int meant_black = 0, stray = 0, worst = 0;
    for (size_t i = 0; i < img.px.size(); ++i) {
        const Rgb& a = img.px[i];
        if (a.r == 0 && a.g == 0 && a.b == 0) {
            ++meant_black;
            const Rgb& b = back.px[i];
            int m = int(std::lround(255 * std::max(b.r, std::max(b.g, b.b))));
            if (m > 0) ++stray;
            worst = std::max(worst, m);
        }
    }
    if (meant_black > 0)
        std::printf("  %-28s black px %6d, decoded non-zero %5d, worst %3d\n", path.c_str(), meant_black, stray,
                    worst);
}

void make_pictures(const std::string& dat) {
    save_png(octagon_picture(), path_of(dat, "mitte.png"));
    const char* names[] = {nullptr, "blue.jpg", "green.jpg", "red.jpg", "yellow.jpg", "white.jpg",
                           "bluegreen.jpg", "lila.jpg", "orange.jpg", "black.jpg"};
    for (int code = 1; code <= 9; ++code)
        save_jpeg(stone_from([&](float u, float v) { return colour_stone_shade(code, u, v); }),
                  path_of(dat, names[code]), g_jpeg_quality_small);
    save_jpeg(rainbow_stone(), path_of(dat, "bunt.jpg"), g_jpeg_quality_small);
    save_jpeg(dynamite_upright(), path_of(dat, "dynamite1.jpg"), g_jpeg_quality_small);
    save_jpeg(dynamite_lying(), path_of(dat, "dynamite2.jpg"), g_jpeg_quality_small);
    // The column reads from the octagon outwards: 1, 2, 3 from the bottom, as the arm is rebuilt.
    save_jpeg(rebuild_stone(rgb255(74, 14, 60), rgb255(214, 70, 178), {1, 2, 3, 4, 0, 4, 3, 2, 1}),
              path_of(dat, "aufbau1.jpg"), g_jpeg_quality_small);
    save_jpeg(rebuild_stone(rgb255(6, 60, 62), rgb255(40, 182, 178), {0, 3, 0, 0, 2, 0, 0, 1, 0}),
              path_of(dat, "aufbau2.jpg"), g_jpeg_quality_small);
    save_jpeg(nomove_stone(), path_of(dat, "nomove.jpg"), g_jpeg_quality_small);
    save_jpeg(explode_stone(), path_of(dat, "explode.jpg"), g_jpeg_quality_small);

    save_jpeg(flash_frame(), path_of(dat, "blink.jpg"), g_jpeg_quality_small);
    const float blots[] = {3.2f, 6.4f, 10.0f, 14.2f};
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "anim%d.jpg", i + 1);
        save_holed_jpeg(burst_frame(blots[i], 11u + i), path_of(dat, name), g_jpeg_quality_small);
    }

    make_captions(dat);
    make_numerals(dat);
    make_title(dat);
    make_logo(dat);
}
