// The SDL2 window and renderer: opening and closing, frame pacing, pictures, clock, files, fatal.
#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/sdl/file_store.h"
#include "platform/sdl/font.h"
#include "platform/sdl/frame_clock.h"
#include "platform/sdl/hangup.h"
#include "platform/sdl/picture_crop.h"
#include "platform/sdl/picture_decode.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/window_icon.h"
#include "resources/resources.h"

namespace tervik {

namespace {

// The presents of start-up, as the player sees them, for the timings.
constexpr const char* k_startup_presents[] = {
    "black screen presented",      "caption 'graphics' presented", "pictures loaded, next caption",
    "sounds loaded, next caption", "music opened, next caption",   "title presented",
};

// Drivers that draw nowhere: the game must not quietly run on one just because X is missing.
bool invisible_driver_chosen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool invisible =
        std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return invisible && !(requested && std::strstr(requested, driver));
}

// For tests and the benchmark only: TERVIK_PRESENT_ALL=1 presents every frame, changed or not.
bool skip_unchanged_frames() {
    const char* all = std::getenv("TERVIK_PRESENT_ALL");
    return !(all && std::strcmp(all, "1") == 0);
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

std::optional<CroppedPicture> cropped(const std::optional<RgbaPicture>& picture) {
    if (!picture) return std::nullopt;
    return crop_to_visible(*picture);
}

}  // namespace

SdlPlatform::SdlPlatform() : frame_(skip_unchanged_frames()) {
    start_ns_ = monotonic_ns();
    last_note_ns_ = start_ns_;
    start_decoding();
    tighten_timer_slack();
    open_display();
    treat_hangup_as_quit();
    gamepads_.start();
    virtual_pad_.open_from_environment();
    build_font_atlas();
    note_startup("font");
    open_audio();
    note_startup("audio opened");
    SDL_StartTextInput();
}

SdlPlatform::~SdlPlatform() { shut_down(); }

// TERVIK_TIMINGS=1 tells on stderr where the time to the title goes: milliseconds since start
// and since the last note.
void SdlPlatform::note_startup(const char* what) {
    static const bool wanted = [] {
        const char* timings = std::getenv("TERVIK_TIMINGS");
        return timings && std::strcmp(timings, "1") == 0;
    }();
    if (!wanted) return;
    const std::int64_t now = monotonic_ns();
    std::fprintf(stderr, "tervik: %7.1f ms %+7.1f ms  %s\n",
                 static_cast<double>(now - start_ns_) / 1e6,
                 static_cast<double>(now - last_note_ns_) / 1e6, what);
    last_note_ns_ = now;
}

void SdlPlatform::open_display() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Switching to another window should not minimise the game: it is desktop-sized, not a mode.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    note_startup("SDL video started");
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
        stop_decoding();
        std::exit(1);
    }

    // Asking for full screen at creation makes SDL wait up to 100 ms for a window manager to
    // confirm it, and with none (a bare X server) the whole wait is spent before the first
    // picture. A borderless window over the whole desktop looks the same and costs nothing;
    // full screen proper, which covers a desktop's panels, follows once the title is up.
    SDL_Rect desktop{0, 0, k_screen_width, k_screen_height};
    if (SDL_GetDisplayBounds(0, &desktop) != 0) {
        desktop = SDL_Rect{0, 0, k_screen_width, k_screen_height};
    }
    Uint32 flags = SDL_WINDOW_BORDERLESS;
    bool software = software_rendering_wanted();
    if (software) {
        // Otherwise SDL would upload the window's pixels through OpenGL, loading it after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        // A window made without the OpenGL flag is destroyed and made anew when the OpenGL
        // renderer takes it: slower, and anyone waiting for our window would find a dead one.
        SDL_RendererInfo first_renderer{};
        if (SDL_GetRenderDriverInfo(0, &first_renderer) == 0 &&
            std::strncmp(first_renderer.name, "opengl", 6) == 0) {
            flags |= SDL_WINDOW_OPENGL;
        }
    }
    window_ = SDL_CreateWindow("Tervik", desktop.x, desktop.y, desktop.w, desktop.h, flags);
    if (!window_ && (flags & SDL_WINDOW_OPENGL)) {
        // OpenGL would not load (no libGL, a broken driver): SDL's own renderer needs none.
        std::fprintf(stderr, "tervik: no OpenGL (%s); drawing in software\n", SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        software = true;
        window_ = SDL_CreateWindow("Tervik", desktop.x, desktop.y, desktop.w, desktop.h,
                                   flags & ~Uint32{SDL_WINDOW_OPENGL});
    }
    if (!window_) fatal(std::string("cannot open a window: ") + SDL_GetError());
    note_startup("window");
    set_window_icon(window_);
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) fatal(std::string("cannot create a renderer: ") + SDL_GetError());
    note_startup("renderer");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        // SDL's software renderer misplaces rotated copies when it scales them itself (turned
        // stones land far off their slots on a large window): it draws the game 1:1 here and
        // scales the finished frame once. In the window's own format that scaling is a single
        // stretch; any other format adds a conversion of the whole window every frame.
        canvas_ = SDL_CreateTexture(renderer_, SDL_GetWindowPixelFormat(window_),
                                    SDL_TEXTUREACCESS_TARGET, k_screen_width, k_screen_height);
        if (!canvas_) fatal(std::string("cannot create a texture: ") + SDL_GetError());
        SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    } else {
        // The game draws 800 x 600; the renderer scales that to the window with black bars.
        SDL_RenderSetLogicalSize(renderer_, k_screen_width, k_screen_height);
    }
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
    stop_decoding();
    close_audio();
    for (PictureSlot& slot : pictures_) {
        if (slot.texture) SDL_DestroyTexture(slot.texture);
        slot = PictureSlot{};
    }
    if (font_atlas_) SDL_DestroyTexture(font_atlas_);
    font_atlas_ = nullptr;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    virtual_pad_.close();
    gamepads_.stop();
    SDL_Quit();
}

void SdlPlatform::clear() { frame_.begin(); }

void SdlPlatform::present() {
    if (frame_.must_present()) rasterise(frame_.building());
    if (startup_presents_ < std::size(k_startup_presents)) {
        note_startup(k_startup_presents[startup_presents_++]);
    }
    frame_.finish();
    // Events first, so the wait ends as close to the frame boundary as the system allows.
    pump_events();
    // The loading captions before the title pace nothing (no rule runs until the game first
    // asks for the player's keys): waiting for a frame boundary after each only delays the title.
    if (pacing_) wait_for_next_frame();
}

void SdlPlatform::rasterise(const std::vector<DrawOp>& ops) {
    if (canvas_) SDL_SetRenderTarget(renderer_, canvas_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const DrawOp& op : ops) {
        if (op.picture == Picture::count) {
            render_text(op);
        } else {
            render_picture(op);
        }
    }
    if (canvas_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Letterbox box = letterbox(w, h, k_screen_width, k_screen_height);
        const SDL_Rect dest{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(renderer_, canvas_, nullptr, &dest);
    }
    SDL_RenderPresent(renderer_);
    ++frames_rasterised_;
}

void SdlPlatform::repaint_shown_frame() {
    rasterise(frame_.shown());
    frame_.repainted();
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
                               SDL_Point pivot, std::int32_t rotation) {
    if (rotation % 360 == 0) {
        SDL_RenderCopy(renderer_, texture, &source, &dest);
    } else {
        SDL_RenderCopyEx(renderer_, texture, &source, &dest, rotation, &pivot, SDL_FLIP_NONE);
    }
}

// Decoding the pictures and the effects is most of the loading time, and it needs no window: a
// second thread decodes them in load order from the start, while SDL opens the window, and the
// loads only make textures and chunks. The captions and loads the player sees keep their order.
void SdlPlatform::start_decoding() {
    decoder_ = std::thread([this] {
        font_atlas_promise_.set_value(font_atlas_pixels());
        for (std::size_t i = 0; i < prefetched_.size(); ++i) {
            const std::optional<std::string_view> bytes =
                resources::find(picture_info(static_cast<Picture>(i)).path);
            prefetched_[i].promise.set_value(bytes ? cropped(decode_picture(*bytes))
                                                   : std::nullopt);
        }
        decode_sounds_ahead();
    });
}

void SdlPlatform::stop_decoding() {
    if (decoder_.joinable()) decoder_.join();
}

void SdlPlatform::load_picture(Picture p) {
    const std::string_view path = picture_info(p).path;
    const std::optional<std::string_view> bytes = resources::find(path);
    if (!bytes) fatal("Konnte " + std::string(path) + " nicht öffnen");
    Prefetched& ahead = prefetched_[static_cast<std::size_t>(p)];
    // A picture loaded a second time is decoded here again.
    std::optional<CroppedPicture> decoded =
        ahead.taken ? cropped(decode_picture(*bytes)) : ahead.result.get();
    ahead.taken = true;
    if (!decoded) fatal("Konnte " + std::string(path) + " nicht lesen");

    // The same draws may now give other pixels.
    frame_.request_repaint();
    PictureSlot& slot = pictures_[static_cast<std::size_t>(p)];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = PictureSlot{};
    slot.width = decoded->width;
    slot.height = decoded->height;
    slot.visible = SDL_Rect{decoded->x, decoded->y, decoded->w, decoded->h};
    // The texture is made when the picture is first drawn: before the title only the title's
    // picture is drawn, and making all of them would keep the player waiting for it.
    slot.pixels = std::move(decoded->pixels);
    slot.opaque = decoded->opaque;
}

void SdlPlatform::set_centre_handle(Picture p) {
    frame_.request_repaint();
    PictureSlot& slot = pictures_[static_cast<std::size_t>(p)];
    slot.handle_x = slot.width / 2;
    slot.handle_y = slot.height / 2;
}

void SdlPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    frame_.add(DrawOp{p, x, y, rotation_, colour_, {}});
}

void SdlPlatform::render_picture(const DrawOp& op) {
    PictureSlot& slot = pictures_[static_cast<std::size_t>(op.picture)];
    if (!slot.texture && !slot.pixels.empty()) {
        slot.texture =
            make_texture(slot.visible.w, slot.visible.h, slot.pixels.data(), slot.opaque);
        std::vector<std::uint8_t>().swap(slot.pixels);
    }
    if (!slot.texture) return;  // nothing visible: nothing to draw
    SDL_SetTextureColorMod(slot.texture, colour_byte(op.colour.red), colour_byte(op.colour.green),
                           colour_byte(op.colour.blue));
    const SDL_Rect& v = slot.visible;
    const SDL_Rect source{0, 0, v.w, v.h};
    const SDL_Rect dest{op.x - slot.handle_x + v.x, op.y - slot.handle_y + v.y, v.w, v.h};
    copy_rotated(slot.texture, source, dest, SDL_Point{slot.handle_x - v.x, slot.handle_y - v.y},
                 op.rotation);
}

std::int32_t SdlPlatform::millis() {
    return static_cast<std::int32_t>((monotonic_ns() - start_ns_) / 1'000'000);
}

std::optional<std::string_view> SdlPlatform::open_resource(std::string_view path) {
    return resources::find(path);
}

std::optional<std::string> SdlPlatform::read_file(const std::string& path, std::size_t max_lines) {
    return read_score_file(path, max_lines);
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
