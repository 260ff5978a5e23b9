// Bringing a finished 800 x 600 frame to a window of any size without a GPU: find the parts
// that changed since the frame on screen, and scale only those, bilinearly, into the window.
// Plain C++ on 32-bit pixels (all four bytes are filtered alike, so any 8-bit-per-channel order
// works): the SDL platform hands in its surfaces' memory.
#pragma once

#include <cstdint>
#include <vector>

namespace tervik {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The rectangles of `current` whose pixels differ from `previous` (both `width` x `height`,
// rows `width` pixels apart), in tiles, and then copies those pixels into `previous` so that it
// holds the new frame. Every differing pixel lies in one of the rectangles; an unchanged frame
// gives none.
std::vector<PixelRect> take_changed_rects(std::vector<std::uint32_t>& previous,
                                          const std::uint32_t* current, int width, int height);

// Scales a source picture onto a box of another size with bilinear filtering, one part at a
// time: any destination pixel comes out exactly as a scaling of the whole picture gives it, so
// scaling only what changed leaves no seams. Sample positions are pixel centres, clamped at the
// picture's edges.
class BilinearScaler {
public:
    // Tables for a `src_w` x `src_h` picture on a `box_w` x `box_h` box (all at least 1).
    void set_geometry(int src_w, int src_h, int box_w, int box_h);
    int box_width() const { return static_cast<int>(columns_.size()); }
    int box_height() const { return static_cast<int>(rows_.size()); }

    // The box pixels whose value depends on any source pixel in `source`.
    PixelRect affected(const PixelRect& source) const;

    // Writes the box pixels of `part` (relative to the box, clipped to it). `src` and `dst` point
    // at the picture's and the box's top-left pixel; pitches are in pixels.
    void scale(const std::uint32_t* src, int src_pitch, std::uint32_t* dst, int dst_pitch,
               const PixelRect& part);

private:
    // A box column (or row) samples source columns `first` and `second`, `weight` / 256 of the
    // way from the one to the other.
    struct Tap {
        int first = 0, second = 0;
        std::uint32_t weight = 0;
    };
    static std::vector<Tap> taps(int source_size, int box_size);
    void blend_source_row(const std::uint32_t* src_row, std::uint32_t* out, int x0, int x1) const;

    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Two source rows scaled across, reused while consecutive box rows fall between them.
    std::vector<std::uint32_t> upper_, lower_;
};

}  // namespace tervik
