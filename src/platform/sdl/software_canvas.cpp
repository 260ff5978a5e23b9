// Drawing without a GPU: the canvas, and bringing what changed on it to the window.
#include "platform/sdl/software_canvas.h"

#include <cstddef>

#include "platform/language/messages.h"

namespace tervik {

SoftwareCanvas::~SoftwareCanvas() {
    if (canvas_) SDL_FreeSurface(canvas_);
}

SDL_Renderer* SoftwareCanvas::open(SDL_Window* window, std::string& error) {
    window_ = window;
    // In the window's own format the scaling is the only work per pixel; any other format would
    // add a conversion.
    Uint32 format = SDL_GetWindowPixelFormat(window);
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) {
        format = SDL_PIXELFORMAT_RGB888;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    canvas_ =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4, format);
    if (!canvas_) {
        error = say("Konnte keine Zeichenfläche anlegen: %s", {SDL_GetError()});
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas_);
    if (!renderer) {
        error = say("Konnte keinen Renderer anlegen: %s", {SDL_GetError()});
        return nullptr;
    }
    background_.attach(window);
    return renderer;
}

void SoftwareCanvas::show() {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window) {
        // Nothing to draw into (a window being resized away, say): try again next frame.
        stale_ = true;
        return;
    }
    const bool whole =
        stale_ || window != window_surface_ || window->w != window_w_ || window->h != window_h_;
    if (whole) {
        const Letterbox box = letterbox(window->w, window->h, width_, height_);
        if (box.w != box_.w || box.h != box_.h) scaler_.set_geometry(width_, height_, box.w, box.h);
        box_ = box;
        // The X server paints the window black itself; elsewhere our pixels are filled black.
        // Either way the window now shows a black canvas, and only what is not black follows.
        if (background_.attached()) {
            background_.clear();
        } else {
            SDL_FillRect(window, nullptr, SDL_MapRGBA(window->format, 0, 0, 0, 255));
        }
        shown_.assign(pixels_.size(), SDL_MapRGBA(canvas_->format, 0, 0, 0, 255));
        window_surface_ = window;
        window_w_ = window->w;
        window_h_ = window->h;
        stale_ = false;
    }
    std::vector<PixelRect> parts = take_changed_rects(shown_, pixels_.data(), width_, height_);
    for (PixelRect& part : parts) part = scaler_.affected(part);
    copy_to_window(window, parts);
    // Filled by us, the bars must be sent too.
    if (whole && !background_.attached()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        send_to_window(parts);
    }
}

void SoftwareCanvas::send_to_window(const std::vector<PixelRect>& parts) {
    if (parts.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(parts.size());
    for (const PixelRect& part : parts) {
        rects.push_back(SDL_Rect{box_.x + part.x, box_.y + part.y, part.w, part.h});
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

// Scales the canvas parts (in the box's pixels) into the window's surface.
void SoftwareCanvas::copy_to_window(SDL_Surface* window, const std::vector<PixelRect>& parts) {
    const bool same_format =
        window->format->format == canvas_->format->format && window->pitch % 4 == 0;
    if (same_format) {
        auto* origin = static_cast<std::uint32_t*>(window->pixels) +
                       static_cast<std::ptrdiff_t>(box_.y) * (window->pitch / 4) + box_.x;
        for (const PixelRect& part : parts) {
            scaler_.scale(pixels_.data(), width_, origin, window->pitch / 4, part);
        }
        return;
    }
    scratch_.resize(static_cast<std::size_t>(box_.w) * static_cast<std::size_t>(box_.h));
    for (const PixelRect& part : parts) {
        scaler_.scale(pixels_.data(), width_, scratch_.data(), box_.w, part);
        const std::uint32_t* from =
            scratch_.data() + static_cast<std::ptrdiff_t>(part.y) * box_.w + part.x;
        auto* to = static_cast<Uint8*>(window->pixels) +
                   static_cast<std::ptrdiff_t>(box_.y + part.y) * window->pitch +
                   static_cast<std::ptrdiff_t>(box_.x + part.x) * window->format->BytesPerPixel;
        SDL_ConvertPixels(part.w, part.h, canvas_->format->format, from, box_.w * 4,
                          window->format->format, to, window->pitch);
    }
}

}  // namespace tervik
