// The SDL2 window and renderer: opening and closing, frame pacing, pictures, clock, files, fatal.
#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/sdl/file_store.h"
#include "platform/sdl/frame_clock.h"
#include "platform/sdl/picture_decode.h"
#include "platform/sdl/window_icon.h"
#include "resources/resources.h"

namespace tervik {

namespace {

// Drivers that draw nowhere: the game must not quietly run on one just because X is missing.
bool invisible_driver_chosen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool invisible =
        std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return invisible && !(requested && std::strstr(requested, driver));
}

Uint8 colour_byte(std::int32_t value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

// The message box wants UTF-8, the game's texts may be Latin-1: convert bytes that do not
// already form valid UTF-8.
std::string as_utf8(std::string_view text) {
    std::size_t i = 0;
    bool valid = true;
    while (i < text.size() && valid) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 0;
        valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        i += length;
    }
    if (valid) return std::string(text);
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

SdlPlatform::SdlPlatform() {
    start_ns_ = monotonic_ns();
    tighten_timer_slack();
    open_display();
    build_font_atlas();
    open_audio();
    SDL_StartTextInput();
}

SdlPlatform::~SdlPlatform() { shut_down(); }

void SdlPlatform::open_display() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Switching to another window should not minimise the game: it is desktop-sized, not a mode.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!started || invisible_driver_chosen()) {
        // SDL falls back to its off-screen driver on its own; its error text is stale then.
        const std::string reason = started
                                       ? std::string("only the invisible '") +
                                             SDL_GetCurrentVideoDriver() + "' video driver started"
                                       : SDL_GetError();
        std::fprintf(
            stderr, "tervik: cannot open a display (DISPLAY not set or X server unreachable): %s\n",
            reason.c_str());
        SDL_Quit();
        std::exit(1);
    }

    // Created at the desktop's size: without a window manager, a desktop-full-screen window
    // keeps the size it was created with.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        desktop.w = k_screen_width;
        desktop.h = k_screen_height;
    }
    // A window made without the OpenGL flag is destroyed and made anew when the OpenGL renderer
    // takes it: slower, and anyone waiting for our window would find a dead one.
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_RendererInfo first_renderer{};
    if (SDL_GetRenderDriverInfo(0, &first_renderer) == 0 &&
        std::strncmp(first_renderer.name, "opengl", 6) == 0) {
        flags |= SDL_WINDOW_OPENGL;
    }
    window_ = SDL_CreateWindow("Tervik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                               desktop.h, flags);
    if (!window_) fatal(std::string("cannot open a window: ") + SDL_GetError());
    set_window_icon(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) fatal(std::string("cannot create a renderer: ") + SDL_GetError());
    // The game draws 800 x 600; the renderer scales that to the window with black bars.
    SDL_RenderSetLogicalSize(renderer_, k_screen_width, k_screen_height);
    SDL_ShowCursor(SDL_DISABLE);

    // Transparent texels are (0, 0, 0, 0), which makes every texture premultiplied: blending it
    // that way keeps bilinear edges from picking up a dark fringe. The software renderer knows
    // no custom blend modes and falls back to ordinary blending.
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_Texture* probe =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (probe && SDL_SetTextureBlendMode(probe, premultiplied) == 0) blend_mode_ = premultiplied;
    if (probe) SDL_DestroyTexture(probe);

    clear();
}

void SdlPlatform::shut_down() {
    close_audio();
    for (PictureSlot& slot : pictures_) {
        if (slot.texture) SDL_DestroyTexture(slot.texture);
        slot = PictureSlot{};
    }
    if (font_atlas_) SDL_DestroyTexture(font_atlas_);
    font_atlas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

void SdlPlatform::clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    building_.clear();
}

void SdlPlatform::present() {
    SDL_RenderPresent(renderer_);
    shown_.swap(building_);
    building_.clear();
    // Events first, so the wait ends as close to the frame boundary as the system allows.
    pump_events();
    wait_for_next_frame();
}

void SdlPlatform::repaint_shown_frame() {
    repaint_wanted_ = false;
    const std::int32_t rotation = rotation_;
    const Colour colour = colour_;
    std::vector<DrawOp> ops;
    ops.swap(shown_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const DrawOp& op : ops) {
        rotation_ = op.rotation;
        colour_ = op.colour;
        if (op.picture == Picture::count) {
            draw_text(op.x, op.y, op.text);
        } else {
            draw_picture(op.picture, op.x, op.y);
        }
    }
    SDL_RenderPresent(renderer_);
    shown_.swap(ops);
    building_.clear();
    rotation_ = rotation;
    colour_ = colour;
}

void SdlPlatform::wait_for_next_frame() { wait_for_frame_boundary(next_deadline_ns_); }

void SdlPlatform::set_rotation(std::int32_t degrees) { rotation_ = degrees; }

void SdlPlatform::set_colour(Colour c) { colour_ = c; }

Colour SdlPlatform::colour() const { return colour_; }

SDL_Texture* SdlPlatform::make_texture(int width, int height, const std::uint8_t* rgba,
                                       bool opaque) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) fatal(std::string("cannot create a texture: ") + SDL_GetError());
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    // A picture without see-through pixels needs no blending, which saves the renderer a read of
    // every covered pixel (the backgrounds cover the whole screen).
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : blend_mode_);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Rotates about `pivot`, given relative to the destination's top-left, as the game's rotation
// turns everything: positive degrees clockwise.
void SdlPlatform::copy_rotated(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& dest,
                               SDL_Point pivot) {
    if (rotation_ % 360 == 0) {
        SDL_RenderCopy(renderer_, texture, &source, &dest);
    } else {
        SDL_RenderCopyEx(renderer_, texture, &source, &dest, rotation_, &pivot, SDL_FLIP_NONE);
    }
}

void SdlPlatform::load_picture(Picture p) {
    const std::string_view path = picture_info(p).path;
    const std::optional<std::string_view> bytes = resources::find(path);
    if (!bytes) fatal("Konnte " + std::string(path) + " nicht öffnen");
    const std::optional<RgbaPicture> decoded = decode_picture(*bytes);
    if (!decoded) fatal("Konnte " + std::string(path) + " nicht lesen");

    PictureSlot& slot = pictures_[static_cast<std::size_t>(p)];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = PictureSlot{nullptr, decoded->width, decoded->height, 0, 0, {0, 0, 0, 0}};

    const int w = decoded->width;
    const int h = decoded->height;
    const auto alpha = [&](int x, int y) {
        return decoded->pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x)) * 4 + 3];
    };
    int left = w, top = h, right = -1, bottom = -1;
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) == 0) {
                opaque = false;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;  // nothing visible: nothing to draw
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, w - 1);
    bottom = std::min(bottom + 1, h - 1);
    slot.visible = SDL_Rect{left, top, right - left + 1, bottom - top + 1};
    std::vector<std::uint8_t> part(static_cast<std::size_t>(slot.visible.w) *
                                   static_cast<std::size_t>(slot.visible.h) * 4);
    for (int y = 0; y < slot.visible.h; ++y) {
        const auto* row = decoded->pixels.data() +
                          (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(left)) * 4;
        std::copy(row, row + static_cast<std::ptrdiff_t>(slot.visible.w) * 4,
                  part.begin() + static_cast<std::ptrdiff_t>(y) * slot.visible.w * 4);
    }
    slot.texture = make_texture(slot.visible.w, slot.visible.h, part.data(), opaque);
}

void SdlPlatform::set_centre_handle(Picture p) {
    PictureSlot& slot = pictures_[static_cast<std::size_t>(p)];
    slot.handle_x = slot.width / 2;
    slot.handle_y = slot.height / 2;
}

void SdlPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    building_.push_back(DrawOp{p, x, y, rotation_, colour_, {}});
    const PictureSlot& slot = pictures_[static_cast<std::size_t>(p)];
    if (!slot.texture) return;
    SDL_SetTextureColorMod(slot.texture, colour_byte(colour_.red), colour_byte(colour_.green),
                           colour_byte(colour_.blue));
    const SDL_Rect& v = slot.visible;
    const SDL_Rect source{0, 0, v.w, v.h};
    const SDL_Rect dest{x - slot.handle_x + v.x, y - slot.handle_y + v.y, v.w, v.h};
    copy_rotated(slot.texture, source, dest, SDL_Point{slot.handle_x - v.x, slot.handle_y - v.y});
}

std::int32_t SdlPlatform::millis() {
    return static_cast<std::int32_t>((monotonic_ns() - start_ns_) / 1'000'000);
}

std::optional<std::string_view> SdlPlatform::open_resource(std::string_view path) {
    return resources::find(path);
}

std::optional<std::string> SdlPlatform::read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return content;
}

bool SdlPlatform::overwrite_file_start(const std::string& path, std::string_view bytes) {
    return overwrite_file_start_safely(path, bytes);
}

void SdlPlatform::fatal(std::string_view message) {
    // Said on stderr first: the message box may wait for a click that never comes.
    warn(message);
    if (window_) {
        const std::string text = as_utf8(message);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tervik", text.c_str(), window_);
    }
    shut_down();
    std::exit(1);
}

}  // namespace tervik
