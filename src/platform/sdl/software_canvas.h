// The frame drawn without a GPU: SDL's software renderer draws the game 1:1 into a surface of
// ours, and the window gets only what changed, scaled by screen_update.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/screen_update.h"
#include "platform/system/window_background.h"

namespace tervik {

// Letting the renderer draw into the window instead rasterises and scales the whole window for
// every changed frame (and SDL 2.26 misplaces rotated copies when it scales them itself).
class SoftwareCanvas {
public:
    SoftwareCanvas(int width, int height) : width_(width), height_(height) {}
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Makes the canvas for `window` and the software renderer that draws into it, which the
    // caller owns and destroys before the canvas. Null, with the reason in `error`, on failure.
    SDL_Renderer* open(SDL_Window* window, std::string& error);

    // The window lost its picture (uncovered, resized, full screen toggled): the next show
    // fills it whole.
    void mark_stale() { stale_ = true; }
    bool stale() const { return stale_; }

    // Brings the rendered frame to the window: all of it when the window lost its picture,
    // otherwise the parts that changed.
    void show();

private:
    void copy_to_window(SDL_Surface* window, const std::vector<PixelRect>& parts);
    void send_to_window(const std::vector<PixelRect>& parts);

    const int width_, height_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    std::vector<std::uint32_t> pixels_;
    // The canvas as the window shows it, to find what changed.
    std::vector<std::uint32_t> shown_;
    BilinearScaler scaler_;
    Letterbox box_{0, 0, 0, 0};
    // The window's surface as last filled; a new one (after a resize) is filled whole.
    SDL_Surface* window_surface_ = nullptr;
    int window_w_ = 0, window_h_ = 0;
    bool stale_ = true;
    // The scaled frame before conversion, for a window whose pixels differ from the canvas's.
    std::vector<std::uint32_t> scratch_;
    WindowBackground background_;
};

}  // namespace tervik
