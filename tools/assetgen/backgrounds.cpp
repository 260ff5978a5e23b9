// The three full-screen backgrounds: tiled metal, an octagonal window onto the sky with
// brackets where the arms end, and the left panel with title and HUD boxes.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "assets.hpp"
#include "lettering.hpp"

namespace {

constexpr int W = 800, H = 600;
constexpr float kCx = 500, kCy = 300;
constexpr float kFrameOuter = 300, kFrameInner = 285;  // apothems of the window frame
constexpr float kPi = 3.14159265f;

// The HUD boxes the game prints into (inclusive pixel ranges) and their labels.
struct HudBox {
    int x0, x1, y0, y1;
    const char* label;
};
constexpr HudBox kBoxes[] = {{74, 115, 309, 339, translatable("LEVEL")},
                             {61, 132, 398, 428, translatable("ROWS")},
                             {27, 171, 482, 512, translatable("POINTS")}};

// Where the arms end: the slots where new stones appear.
constexpr float kArmEnds[8][2] = {{500, 5}, {712, 88}, {795, 300}, {712, 510},
                                  {500, 595}, {288, 510}, {205, 300}, {288, 88}};

float octagon_sd(float x, float y, float apothem) {
    float ax = std::fabs(x), ay = std::fabs(y);
    return std::max(std::max(ax, ay), (ax + ay) * 0.70710678f) - apothem;
}

void octagon_side_normal(float x, float y, float& nx, float& ny) {
    float k = std::round(std::atan2(y, x) / (kPi / 4));
    nx = std::cos(k * kPi / 4);
    ny = std::sin(k * kPi / 4);
}

// Light grey metal tiles, 100 px square, brushed, bevelled, riveted at the corners.
Rgb tiled_metal(float x, float y) {
    const float T = 100;
    float tx = std::floor(x / T), ty = std::floor(y / T);
    float lx = x - tx * T, ly = y - ty * T;
    Rng tile(uint64_t(tx * 31 + ty * 977 + 4242));
    float tone = 0.74f + tile.range(-0.025f, 0.025f);
    float brushed = 0.030f * noise2(x * 0.012f + tx * 7.f, y * 0.9f, 901) + 0.018f * noise2(x * 0.05f, y * 2.7f, 902) +
                    0.012f * fbm(x * 0.02f, y * 0.02f, 903, 3);
    Rgb c = grey(tone + brushed) * rgb255(242, 246, 255);
    // Bevelled tile edges.
    float e = std::min(std::min(lx, ly), std::min(T - lx, T - ly));
    if (e < 2.5f) {
        if (e == ly || e == lx) c = c * 1.16f;
        else c = c * 0.66f;
        if (e < 0.8f) c = c * 0.62f;
    }
    // Rivets 9 px in from each corner.
    for (float cx : {9.f, T - 9.f})
        for (float cy : {9.f, T - 9.f}) {
            float dx = lx - cx, dy = ly - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d < 3.6f) {
                float dome = std::sqrt(std::max(0.f, 1 - (d / 3.6f) * (d / 3.6f)));
                float lit = clamp01(0.5f - (dx + dy) * 0.16f);
                c = grey(0.42f + 0.38f * lit + 0.18f * dome);
            } else if (d < 5.0f && dx + dy > 0) {
                c = c * (0.80f + 0.2f * (d - 3.6f) / 1.4f);  // small shadow to the lower right
            }
        }
    return c;
}

// The left panel is one seamless brushed sheet, so no tile seam runs through its lettering
// and no rivet peeps out from under the logo plate or the HUD boxes.
Rgb panel_metal(float x, float y) {
    float brushed = 0.030f * noise2(x * 0.012f, y * 0.9f, 911) +
                    0.018f * noise2(x * 0.05f, y * 2.7f, 912) +
                    0.012f * fbm(x * 0.02f, y * 0.02f, 913, 3);
    return grey(0.74f + brushed) * rgb255(242, 246, 255);
}

// A raised plate behind the HUD labels and boxes, held by a rivet in each corner.
constexpr int kHudPlate[4] = {16, 184, 268, 538};  // x0, x1, y0, y1 (exclusive)

Rgb hud_plate(Rgb c, float x, float y) {
    const float x0 = kHudPlate[0], x1 = kHudPlate[1], y0 = kHudPlate[2], y1 = kHudPlate[3];
    if (x < x0 - 3 || x >= x1 + 3 || y < y0 - 3 || y >= y1 + 3) return c;
    if (x < x0 || x >= x1 || y < y0 || y >= y1) {
        // Its shadow on the panel, to the lower right.
        return (x >= x1 || y >= y1) && x >= x0 + 2 && y >= y0 + 2 ? c * 0.72f : c;
    }
    float e = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
    Rgb p = grey(0.71f + 0.025f * noise2(x * 0.9f, y * 0.012f, 921) +
                 0.012f * fbm(x * 0.03f, y * 0.03f, 922, 3)) *
            rgb255(242, 246, 255);
    if (e < 2.5f)
        p = (e == x - x0 || e == y - y0) ? p * 1.14f : p * 0.70f;  // bevel lit from the upper left
    if (e < 0.8f) p = p * 0.62f;
    for (float cx : {x0 + 8, x1 - 8})
        for (float cy : {y0 + 8, y1 - 8}) {
            float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d < 3.2f) {
                float dome = std::sqrt(std::max(0.f, 1 - (d / 3.2f) * (d / 3.2f)));
                p = grey(0.42f + 0.38f * clamp01(0.5f - (dx + dy) * 0.18f) + 0.18f * dome);
            } else if (d < 4.6f && dx + dy > 0) {
                p = p * (0.80f + 0.2f * (d - 3.2f) / 1.4f);
            }
        }
    return p;
}

// Stars: a fixed random field; each star is a tiny gaussian, the brightest get a faint cross.
struct Star {
    float x, y, b, r;
    Rgb tint;
};

std::vector<Star> make_stars(uint64_t seed, int count, float bright_share) {
    Rng rng(seed);
    std::vector<Star> s;
    for (int i = 0; i < count; ++i) {
        Star st;
        st.x = rng.range(200, 800);
        st.y = rng.range(0, 600);
        float u = rng.uniform();
        st.b = 0.18f + 0.55f * std::pow(u, 5.f);
        if (rng.uniform() < bright_share) st.b = rng.range(0.7f, 1.0f);
        st.r = 0.45f + 0.45f * st.b;
        float t = rng.uniform();
        st.tint = t < 0.3f ? rgb255(200, 215, 255) : t < 0.8f ? rgb255(255, 255, 255) : rgb255(255, 230, 200);
        s.push_back(st);
    }
    return s;
}

void add_stars(Image& sky, const std::vector<Star>& stars, const std::function<float(float, float)>& fade) {
    for (const Star& st : stars) {
        float f = fade(st.x, st.y);
        if (f <= 0) continue;
        int r = st.b > 0.7f ? 5 : 2;
        for (int y = int(st.y) - r; y <= int(st.y) + r; ++y)
            for (int x = int(st.x) - r; x <= int(st.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                float dx = x + 0.5f - st.x, dy = y + 0.5f - st.y;
                float g = std::exp(-(dx * dx + dy * dy) / (2 * st.r * st.r));
                if (st.b > 0.7f) {
                    float cross = std::exp(-std::fabs(dx) * 3.f) * std::exp(-std::fabs(dy) * 0.7f) +
                                  std::exp(-std::fabs(dy) * 3.f) * std::exp(-std::fabs(dx) * 0.7f);
                    g += 0.22f * cross;
                }
                Rgb& p = sky.at(x, y);
                p = p + st.tint * (st.b * g * f);
            }
    }
}

// Warped fractal noise: soft, filament-like clouds.
float nebula_field(float x, float y, uint32_t seed, float scale) {
    float px = x / scale, py = y / scale;
    float qx = fbm(px + 1.7f, py + 9.2f, seed + 1, 4), qy = fbm(px + 8.3f, py + 2.8f, seed + 2, 4);
    return fbm(px + 1.9f * qx, py + 1.9f * qy, seed + 3, 6);
}

Image sky_blue_brown() {
    Image s(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 200; x < W; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float n = nebula_field(fx, fy, 1100, 230);
            float d = smoothstep(-0.32f, 0.62f, n);
            float kind = smoothstep(-0.18f, 0.18f, fbm(fx / 320 + 4.f, fy / 320 - 2.f, 1200, 4));
            float dust = smoothstep(0.55f, 0.95f, ridged(fx / 160, fy / 160, 1300, 5));
            float haze = smoothstep(-0.3f, 0.5f, fbm(fx / 520, fy / 520, 1250, 3));
            Rgb blue = rgb255(58, 104, 196), brown = rgb255(138, 86, 46);
            Rgb neb = mix(blue, brown, kind) * (0.50f * std::pow(d, 1.7f));
            Rgb core = mix(rgb255(150, 190, 255), rgb255(230, 170, 110), kind) * (0.16f * std::pow(d, 5.f));
            Rgb c = rgb255(5, 7, 18) + rgb255(20, 30, 60) * (0.6f * haze) + neb + core;
            c = c * (1.f - 0.55f * dust * d);
            s.at(x, y) = c;
        }
    add_stars(s, make_stars(1400, 900, 0.012f), [](float, float) { return 1.f; });
    return s;
}

Image sky_paleblue_red() {
    Image s(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 200; x < W; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float n1 = nebula_field(fx, fy, 2100, 260);
            float n2 = nebula_field(fx + 400, fy - 200, 2200, 190);
            float pale = smoothstep(-0.28f, 0.62f, n1);
            float red = smoothstep(-0.25f, 0.6f, n2);
            float dust = smoothstep(0.6f, 0.95f, ridged(fx / 140, fy / 140, 2300, 5));
            Rgb c = rgb255(6, 6, 14) + rgb255(120, 30, 34) * (0.55f * std::pow(red, 1.8f)) +
                    rgb255(150, 192, 230) * (0.36f * std::pow(pale, 1.9f)) +
                    rgb255(230, 240, 255) * (0.08f * std::pow(pale, 6.f));
            c = c * (1.f - 0.45f * dust * std::max(pale, red));
            s.at(x, y) = c;
        }
    add_stars(s, make_stars(2400, 850, 0.012f), [](float, float) { return 1.f; });
    return s;
}

Image sky_violet_red() {
    Image s(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 200; x < W; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float t = clamp01(fy / H);
            Rgb top = rgb255(34, 14, 62), mid = rgb255(78, 20, 74), bot = rgb255(128, 28, 30);
            Rgb base = t < 0.55f ? mix(top, mid, t / 0.55f) : mix(mid, bot, (t - 0.55f) / 0.45f);
            float cloud = fbm(fx / 180, fy / 60, 3100, 5);  // flat, stretched veils
            float veil = smoothstep(-0.1f, 0.6f, cloud);
            Rgb c = base * (0.78f + 0.45f * veil);
            c = c + rgb255(190, 90, 60) * (0.10f * veil * t * t);
            s.at(x, y) = c;
        }
    // Fewer stars low down, where the red glow is.
    add_stars(s, make_stars(3400, 800, 0.012f), [](float, float y) { return 1.f - 0.8f * smoothstep(250, 600, y); });
    return s;
}

// Metal bracket at an arm's end; u runs along the frame side, v across it (outward positive).
Rgb bracket(Rgb under, float u, float v, bool& hit) {
    const float hw = 21, hd = 15;  // half sizes
    float ax = std::fabs(u), ay = std::fabs(v);
    float rr = 4;  // corner radius
    float qx = std::max(ax - (hw - rr), 0.f), qy = std::max(ay - (hd - rr), 0.f);
    float sd = std::sqrt(qx * qx + qy * qy) - rr;
    if (sd > 1.2f) {
        hit = false;
        return under;
    }
    hit = true;
    float e = -sd;  // depth inside
    Rgb c = grey(0.70f) * rgb255(236, 240, 250);
    c = c * (1.f + 0.10f * noise2(u * 0.08f, v * 0.9f, 4711));
    if (e < 2.6f) c = c * 0.80f;  // edge facet; the caller lights it by its screen direction
    // A cradle for the arriving stone: recessed square in the middle.
    float cx = std::fabs(u), cy = std::fabs(v);
    if (cx < 10.5f && cy < 10.5f) {
        float inner = std::min(10.5f - cx, 10.5f - cy);
        c = grey(0.30f + 0.06f * smoothstep(0, 3, inner));
        if (inner < 1.2f) c = grey(0.18f);
    }
    // Two rivets at the ends.
    for (float ru : {-16.f, 16.f}) {
        float dx = u - ru, dy = v, d = std::sqrt(dx * dx + dy * dy);
        if (d < 2.8f) c = grey(0.50f + 0.35f * clamp01(1 - d / 2.8f));
    }
    if (sd > 0) c = mix(c, under, sd / 1.2f);
    return c;
}

void make_one(const std::string& path, const Image& sky) {
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            Rgb c = x < 198 ? hud_plate(panel_metal(fx, fy), fx, fy) : tiled_metal(fx, fy);
            float ox = fx - kCx, oy = fy - kCy;
            float sd_in = octagon_sd(ox, oy, kFrameInner), sd_out = octagon_sd(ox, oy, kFrameOuter);
            if (x >= 198 && x < 203 && sd_out > 0) {
                // Groove between the panel and the play-area plate.
                c = x < 200 ? c * 0.55f : (x < 201 ? c * 0.70f : c * 1.12f);
            }
            if (sd_out < 0.5f && sd_in > -0.5f) {
                // Polished frame: a rounded rail lit from the upper left.
                float s = clamp01((sd_out + (kFrameOuter - kFrameInner)) / (kFrameOuter - kFrameInner));  // 0 inner .. 1 outer
                float slope = std::cos(s * kPi);  // +1 at the inner edge (faces inward), -1 outer
                float nx, ny;
                octagon_side_normal(ox, oy, nx, ny);
                float lit = -(-nx * slope * 0.6f) * 0.55f - (-ny * slope * 0.6f) * 0.83f;
                Rgb rail = grey(0.66f + 0.05f * noise2(fx * 0.5f, fy * 0.5f, 505)) * rgb255(236, 240, 250);
                rail = rail * (1.f + 0.55f * lit);
                float hl = std::exp(-(s - 0.4f) * (s - 0.4f) * 60.f);
                rail = mix(rail, grey(1.f), 0.25f * hl);
                float aa_in = smoothstep(-0.5f, 0.5f, sd_in), aa_out = smoothstep(0.5f, -0.5f, sd_out);
                float a = aa_in * aa_out;
                c = mix(c, rail, a);
                if (sd_out > -1.0f) c = c * 0.72f;
            }
            if (sd_in < 0.5f) {
                // Sky, with the frame's shadow along its edge.
                Rgb s = sky.at(x, y);
                float shade = smoothstep(-9.f, -1.f, sd_in);
                s = s * (1.f - 0.65f * shade);
                float a = smoothstep(0.5f, -0.5f, sd_in);
                c = mix(c, s, a);
                if (sd_in > -1.2f) c = mix(c, grey(0.12f), 0.6f * a);
            }
            img.at(x, y) = c;
        }

    // Brackets at the arm ends, drawn in the frame's orientation.
    for (int a = 0; a < 8; ++a) {
        float px = kArmEnds[a][0], py = kArmEnds[a][1];
        float ang = a * kPi / 4;               // arm direction, clockwise from up
        float dx = std::sin(ang), dy = -std::cos(ang);  // outward
        for (int y = int(py) - 32; y <= int(py) + 32; ++y)
            for (int x = int(px) - 32; x <= int(px) + 32; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                Rgb acc;
                bool any = false;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        float fx = x + (i + 0.5f) / 3 - px, fy = y + (j + 0.5f) / 3 - py;
                        float v = fx * dx + fy * dy;       // outward
                        float u = fx * -dy + fy * dx;      // along the side
                        bool hit;
                        Rgb c = bracket(img.at(x, y), u, v, hit);
                        if (hit) {
                            // Facet lighting of the bracket edge, in screen terms.
                            float ax = std::fabs(u) - 21, ay = std::fabs(v) - 15;
                            if (ax > -2.6f || ay > -2.6f) {
                                float ex = ax > ay ? (u > 0 ? -dy : dy) : (v > 0 ? dx : -dx);
                                float ey = ax > ay ? (u > 0 ? dx : -dx) : (v > 0 ? dy : -dy);
                                float lit = -(ex * 0.55f + ey * 0.83f);
                                c = c * (1.f + 0.5f * lit) * 1.2f;
                            }
                            any = true;
                        }
                        acc = acc + c;
                    }
                if (any) img.at(x, y) = acc * (1.f / 9);
            }
    }

    // Left panel: recessed title plate.
    const int px0 = 14, px1 = 186, py0 = 14, py1 = 160;
    for (int y = py0 - 3; y < py1 + 3; ++y)
        for (int x = px0 - 3; x < px1 + 3; ++x) {
            Rgb& p = img.at(x, y);
            bool inside = x >= px0 && x < px1 && y >= py0 && y < py1;
            if (inside) {
                float t = float(y - py0) / (py1 - py0);
                p = grey(0.06f + 0.05f * t) * rgb255(230, 236, 255) + grey(0.012f * noise2(x * 0.3f, y * 0.3f, 66));
            } else if (y < py0 || x < px0) {
                p = p * 0.55f;  // inner shadow on the upper and left walls
            } else {
                p = p * 1.18f;  // lit lower and right walls
            }
        }
    paint_block_of_four(img, 100 - 32, py0 + 14, 64);
    LetterStyle title;
    title.cap = 30;
    title.top = py0 + 14 + 64 + 20;
    title.outline = 1.6f;
    title.bevel = 1.5f;
    title.tracking = 0.08f;
    fit_width("TERVIK", title, 150);
    draw_lettering(img, {{"TERVIK", 100 - text_width("TERVIK", title) * 0.5f, Finish::Silver}}, title);

    // HUD boxes: exact black, sunk into the panel, each with its painted label above.
    LetterStyle label;
    label.cap = 14;
    label.outline = 0.8f;
    label.bevel = 0.9f;
    label.tracking = 0.14f;
    for (const HudBox& b : kBoxes) {
        for (int y = b.y0 - 4; y <= b.y1 + 4; ++y)
            for (int x = b.x0 - 4; x <= b.x1 + 4; ++x) {
                Rgb& p = img.at(x, y);
                bool in = x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
                if (in) p = Rgb{};
                else if (y < b.y0 || x < b.x0) p = (x >= b.x0 - 1 && y >= b.y0 - 1) ? grey(0.20f) : p * 0.50f;
                else p = (x <= b.x1 + 1 && y <= b.y1 + 1) ? grey(0.30f) : p * 1.22f;
            }
        // A longer word shrinks to stay on the panel, keeping its place above the box.
        LetterStyle fitted = label;
        const std::string text = tr(b.label);
        fit_width(text, fitted, 180);
        fitted.top = float(b.y0 - 10) - fitted.cap;
        float cx = (b.x0 + b.x1 + 1) * 0.5f;
        draw_lettering(img, {{text, cx - text_width(text, fitted) * 0.5f, Finish::Paint}}, fitted);
    }
    save_checked_jpeg(img, path, g_jpeg_quality_large);
}

}  // namespace

void make_backgrounds(const std::string& dat) {
    make_one(dat + "/back.jpg", sky_blue_brown());
    make_one(dat + "/back4.jpg", sky_paleblue_red());
    make_one(dat + "/back3.jpg", sky_violet_red());
}
