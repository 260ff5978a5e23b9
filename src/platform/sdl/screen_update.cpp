/*
 * Finds which parts of a frame changed since the last one and rescales just those parts with
 * bilinear filtering. take_changed_rects compares two frames tile by tile, returns rectangles and
 * brings the stored frame up to date. BilinearScaler::affected turns a source rectangle into the
 * box pixels that depend on it, the form scale takes as its `part`. set_geometry has to run before
 * either, because both read the taps it builds: for each box pixel, two source pixels and the
 * weight between them. scale also writes to two row buffers of the object, so calls on one scaler
 * must not overlap.
 */
#include "platform/sdl/screen_update.h"

#include <algorithm>
#include <cstring>

namespace tervik {

namespace {

// Small enough that a stone stepping one slot dirties little more than itself, large enough
// that a changed frame is a handful of rectangles rather than thousands.
constexpr int k_tile = 16;

// `w` / 256 of the way from a to b in each of the four bytes, two bytes per multiply: every
// product fits its 16-bit lane (255 * 256 at most), so no lane spills into the next.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // The weights add up to 256, so the shift by 8 divides exactly by their sum and rounds down:
    // 100 and 200 with `w` 64 give (100 * 192 + 200 * 64) / 256 = 125.
    const std::uint32_t v = 256 - w;
    const std::uint32_t odd = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    // Bytes 1 and 3 are shifted down before multiplying, so their results land back in their own
    // places and need only the mask, not a second shift.
    const std::uint32_t even =
        (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return odd | even;
}

void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
              std::uint32_t w) {
    for (int i = 0; i < count; ++i) out[i] = mix(a[i], b[i], w);
}

}  // namespace

// Both frames are packed rows of `width` pixels. On return `previous` equals `current`, so the
// caller must use every rectangle: a change is reported once.
std::vector<PixelRect> take_changed_rects(std::vector<std::uint32_t>& previous,
                                          const std::uint32_t* current, int width, int height) {
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The first call, or a new frame size, has nothing to compare with: the whole frame is stored
    // and reported.
    if (previous.size() != size) {
        previous.assign(current, current + size);
        return {PixelRect{0, 0, width, height}};
    }
    // Rounded up so that a partial tile at the edge counts: width 20 gives 2 tiles, the second 4
    // pixels wide.
    const int tiles_x = (width + k_tile - 1) / k_tile;
    const int tiles_y = (height + k_tile - 1) / k_tile;
    std::vector<char> dirty(static_cast<std::size_t>(tiles_x) * static_cast<std::size_t>(tiles_y));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* old_row = previous.data() + static_cast<std::size_t>(y) * width;
        const std::uint32_t* new_row = current + static_cast<std::size_t>(y) * width;
        // One comparison of the full row skips all its tiles, the quick way out for rows that did
        // not change.
        if (std::memcmp(old_row, new_row, sizeof(std::uint32_t) * width) == 0) continue;
        char* tile_row = dirty.data() + static_cast<std::size_t>(y / k_tile) * tiles_x;
        for (int tx = 0; tx < tiles_x; ++tx) {
            if (tile_row[tx]) continue;
            const int x = tx * k_tile;
            const int n = std::min(k_tile, width - x);
            tile_row[tx] = std::memcmp(old_row + x, new_row + x, sizeof(std::uint32_t) * n) != 0;
        }
    }

    // Runs of dirty tiles along each tile row, stacked with equal runs of the rows below.
    std::vector<PixelRect> rects;
    std::vector<std::size_t> open;  // rects that may still grow downwards
    for (int ty = 0; ty < tiles_y; ++ty) {
        const int y = ty * k_tile;
        const int h = std::min(k_tile, height - y);
        std::vector<std::size_t> still_open;
        for (int tx = 0; tx < tiles_x;) {
            if (!dirty[static_cast<std::size_t>(ty) * tiles_x + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tiles_x && dirty[static_cast<std::size_t>(ty) * tiles_x + end]) ++end;
            const int x = tx * k_tile;
            const int w = std::min(end * k_tile, width) - x;
            // Only a run with the same left edge and width extends the rectangle above it. Tiles 2
            // and 3 dirty in two successive tile rows give one rectangle at x 32, 32 wide and 32
            // high; a different width starts a new one.
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return rects[i].x == x && rects[i].w == w;
            });
            if (above != open.end()) {
                rects[*above].h += h;
                still_open.push_back(*above);
            } else {
                rects.push_back(PixelRect{x, y, w, h});
                still_open.push_back(rects.size() - 1);
            }
            // Only the dirty run is copied, since the rest of the frame was found equal.
            for (int row = y; row < y + h; ++row) {
                const std::size_t at = static_cast<std::size_t>(row) * width + x;
                std::memcpy(previous.data() + at, current + at, sizeof(std::uint32_t) * w);
            }
            tx = end;
        }
        // Rectangles that did not grow in this tile row drop out here, so nothing can join them
        // across a gap.
        open.swap(still_open);
    }
    return rects;
}

// Going from 2 source pixels to 4 box pixels, the positions are below 0, 64, 192 and 320 in 1/256.
// So the first uses pixel 0 alone, the next two mix pixels 0 and 1 with weights 64 and 192, and
// the last uses pixel 1 alone.
std::vector<BilinearScaler::Tap> BilinearScaler::taps(int source_size, int box_size) {
    std::vector<Tap> out(static_cast<std::size_t>(box_size));
    for (int i = 0; i < box_size; ++i) {
        // The centre of box pixel i, (i + 1/2) * source / box - 1/2 in source pixels, in 1/256.
        const std::int64_t numerator = std::int64_t{2 * i + 1} * source_size - box_size;
        Tap& tap = out[static_cast<std::size_t>(i)];
        if (numerator <= 0) continue;  // left of the first centre: the edge pixel alone
        const std::int64_t position = numerator * 256 / (std::int64_t{2} * box_size);
        tap.first = static_cast<int>(position >> 8);
        // At or past the last centre there is no right neighbour, so both indexes stay on the last
        // pixel and no read goes beyond the row.
        if (tap.first >= source_size - 1) {
            tap.first = tap.second = source_size - 1;
            continue;
        }
        tap.second = tap.first + 1;
        tap.weight = static_cast<std::uint32_t>(position & 255);
    }
    return out;
}

void BilinearScaler::set_geometry(int src_w, int src_h, int box_w, int box_h) {
    columns_ = taps(src_w, box_w);
    rows_ = taps(src_h, box_h);
    upper_.assign(static_cast<std::size_t>(box_w), 0);
    lower_.assign(static_cast<std::size_t>(box_w), 0);
}

PixelRect BilinearScaler::affected(const PixelRect& source) const {
    const auto range = [](const std::vector<Tap>& line, int from, int to) {
        // The second pixel counts only with a weight above 0, because otherwise it adds nothing to
        // the result.
        const auto uses = [&](const Tap& t) {
            return (t.first >= from && t.first < to) ||
                   (t.weight > 0 && t.second >= from && t.second < to);
        };
        // The taps only move forward along a line, so the box pixels that use [from, to) are
        // one run.
        int begin = 0;
        while (begin < static_cast<int>(line.size()) && !uses(line[begin])) ++begin;
        // With 2 pixels scaled to 4, a change in source pixel 1 gives the run 1 to 4. When
        // shrinking, a source pixel may be used by no tap; then begin and end are equal and the
        // rectangle has no area, which scale skips.
        int end = begin;
        while (end < static_cast<int>(line.size()) && uses(line[end])) ++end;
        return std::pair{begin, end};
    };
    if (source.empty()) return {};
    const auto [x0, x1] = range(columns_, source.x, source.x + source.w);
    const auto [y0, y1] = range(rows_, source.y, source.y + source.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// `out` is filled from index 0, not from `x0`, so the row buffers hold just the columns of the
// current part.
void BilinearScaler::blend_source_row(const std::uint32_t* src_row, std::uint32_t* out, int x0,
                                      int x1) const {
    for (int x = x0; x < x1; ++x) {
        const Tap& tap = columns_[static_cast<std::size_t>(x)];
        out[x - x0] = mix(src_row[tap.first], src_row[tap.second], tap.weight);
    }
}

// Both pitches count pixels, not bytes, and `dst` is the top-left of the whole box, not of the
// part. The part is clipped to the box first.
void BilinearScaler::scale(const std::uint32_t* src, int src_pitch, std::uint32_t* dst,
                           int dst_pitch, const PixelRect& part) {
    const int x0 = std::max(part.x, 0);
    const int x1 = std::min(part.x + part.w, box_width());
    const int y0 = std::max(part.y, 0);
    const int y1 = std::min(part.y + part.h, box_height());
    if (x0 >= x1 || y0 >= y1) return;
    const int count = x1 - x0;
    // The source rows now held in the two buffers. -1 matches no row, so each call starts afresh
    // and never reuses rows blended for other columns or an older frame.
    int upper_row = -1, lower_row = -1;
    for (int y = y0; y < y1; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        if (tap.first != upper_row) {
            // When the box moves on by one source row, the old lower row becomes the upper one.
            // Swapping saves blending it again, and the buffer left below is marked as stale.
            if (tap.first == lower_row) {
                upper_.swap(lower_);
                lower_row = -1;
            } else {
                blend_source_row(src + static_cast<std::ptrdiff_t>(tap.first) * src_pitch,
                                 upper_.data(), x0, x1);
            }
            upper_row = tap.first;
        }
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dst_pitch + x0;
        // The upper row alone decides the result, so the lower one is neither blended nor read.
        if (tap.weight == 0) {
            std::memcpy(out, upper_.data(), sizeof(std::uint32_t) * count);
            continue;
        }
        if (tap.second != lower_row) {
            blend_source_row(src + static_cast<std::ptrdiff_t>(tap.second) * src_pitch,
                             lower_.data(), x0, x1);
            lower_row = tap.second;
        }
        mix_rows(upper_.data(), lower_.data(), out, count, tap.weight);
    }
}

}  // namespace tervik
