// The SDL2 window and renderer: opening and closing, frame pacing, pictures, clock, files, fatal.
#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/sdl/font.h"
#include "platform/sdl/picture_crop.h"
#include "platform/sdl/picture_decode.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/system/file_store.h"
#include "platform/system/frame_clock.h"
#include "platform/system/quit_signals.h"
#include "platform/system/score_sync.h"
#include "platform/system/thread_priority.h"
#include "platform/system/warning_log.h"
#include "platform/system/window_background.h"
#include "platform/system/window_placement.h"
#include "platform/system/worker_threads.h"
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

Uint8 colour_byte(std::int32_t value) {
    return static_cast<Uint8>(std::clamp(value, 0, 255));
}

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
    prepare_frame_timer();
    open_display();
    // Not before: once a process has a second thread, glibc locks a file for every character
    // read from it, and SDL's video start has Xlib read the compose table a character at a time
    // (about 5 ms slower, out of 15-20). And SDL's hints, all given by now, are not guarded
    // against one thread setting them while another reads them.
    start_decoding();
    install_quit_signals(window_);
    virtual_pad_.open_from_environment();
    build_font_atlas();
    note_startup("font");
    SDL_StartTextInput();
}

SdlPlatform::~SdlPlatform() {
    shut_down();
}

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
        std::exit(1);
    }

    const WindowPlacement placement = initial_window_placement(k_screen_width, k_screen_height);
    const SDL_Rect& area = placement.area;
    full_screen_ = placement.full_screen;
    Uint32 flags = placement.flags;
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
    window_ = SDL_CreateWindow("Tervik", area.x, area.y, area.w, area.h, flags);
    if (!window_ && (flags & SDL_WINDOW_OPENGL)) {
        // OpenGL would not load (no libGL, a broken driver): SDL's own renderer needs none.
        std::fprintf(stderr, "tervik: no OpenGL (%s); drawing in software\n", SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        software = true;
        window_ = SDL_CreateWindow("Tervik", area.x, area.y, area.w, area.h,
                                   flags & ~Uint32{SDL_WINDOW_OPENGL});
    }
    if (!window_) fatal(std::string("cannot open a window: ") + SDL_GetError());
    note_startup("window");
    if (!software) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_) {
            // The game draws 800 x 600; the renderer scales that to the window with black bars.
            SDL_RenderSetLogicalSize(renderer_, k_screen_width, k_screen_height);
        } else {
            std::fprintf(stderr, "tervik: no accelerated renderer (%s); drawing in software\n",
                         SDL_GetError());
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!renderer_) {
        open_canvas();
        window_background_.attach(window_);
    }
    note_startup("renderer");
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

// Without a GPU, SDL's software renderer draws the game 1:1 into a surface of our own, and the
// window gets only what changed, scaled by us. Letting the renderer draw into the window instead
// rasterises and scales the whole window for every changed frame (and SDL 2.26 misplaces rotated
// copies when it scales them itself).
void SdlPlatform::open_canvas() {
    // In the window's own format the scaling is the only work per pixel; any other format would
    // add a conversion.
    Uint32 format = SDL_GetWindowPixelFormat(window_);
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) {
        format = SDL_PIXELFORMAT_RGB888;
    }
    canvas_pixels_.assign(static_cast<std::size_t>(k_screen_width) * k_screen_height, 0);
    canvas_ = SDL_CreateRGBSurfaceWithFormatFrom(canvas_pixels_.data(), k_screen_width,
                                                 k_screen_height, 32, k_screen_width * 4, format);
    if (!canvas_) fatal(std::string("cannot create a surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(canvas_);
    if (!renderer_) fatal(std::string("cannot create a renderer: ") + SDL_GetError());
}

void SdlPlatform::window_needs_repaint() {
    window_stale_ = true;
    frame_.request_repaint();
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
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (canvas_) SDL_FreeSurface(canvas_);
    canvas_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    virtual_pad_.close();
    gamepads_.stop();
    SDL_Quit();
}

void SdlPlatform::clear() {
    frame_.begin();
}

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
        SDL_RenderFlush(renderer_);
        show_canvas();
    } else {
        SDL_RenderPresent(renderer_);
    }
    ++frames_rasterised_;
}

void SdlPlatform::show_canvas() {
    // Before the title, window events already queued (the expose of the window just mapped) are
    // answered by the repaint that follows; read after it, they would ask for another one. Later
    // this would take keys from the queue that a wait for a key is about to look for.
    if (window_stale_ && !pacing_) pump_events();
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window) {
        // Nothing to draw into (a window being resized away, say): try again next frame.
        window_stale_ = true;
        return;
    }
    const bool whole = window_stale_ || window != window_surface_ || window->w != window_w_ ||
                       window->h != window_h_;
    if (whole) {
        const Letterbox box = letterbox(window->w, window->h, k_screen_width, k_screen_height);
        if (box.w != box_.w || box.h != box_.h) {
            scaler_.set_geometry(k_screen_width, k_screen_height, box.w, box.h);
        }
        box_ = box;
        // The X server paints the window black itself; elsewhere our pixels are filled black.
        // Either way the window now shows a black canvas, and only what is not black follows.
        if (window_background_.attached()) {
            window_background_.clear();
        } else {
            SDL_FillRect(window, nullptr, SDL_MapRGBA(window->format, 0, 0, 0, 255));
        }
        shown_pixels_.assign(canvas_pixels_.size(), SDL_MapRGBA(canvas_->format, 0, 0, 0, 255));
        window_surface_ = window;
        window_w_ = window->w;
        window_h_ = window->h;
        window_stale_ = false;
    }
    std::vector<PixelRect> parts =
        take_changed_rects(shown_pixels_, canvas_pixels_.data(), k_screen_width, k_screen_height);
    for (PixelRect& part : parts) part = scaler_.affected(part);
    copy_to_window(window, parts);
    // Filled by us, the bars must be sent too.
    if (whole && !window_background_.attached()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        send_to_window(parts);
    }
}

void SdlPlatform::send_to_window(const std::vector<PixelRect>& parts) {
    if (parts.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(parts.size());
    for (const PixelRect& part : parts) {
        rects.push_back(SDL_Rect{box_.x + part.x, box_.y + part.y, part.w, part.h});
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

// Scales the canvas parts (in the box's pixels) into the window's surface.
void SdlPlatform::copy_to_window(SDL_Surface* window, const std::vector<PixelRect>& parts) {
    const bool same_format =
        window->format->format == canvas_->format->format && window->pitch % 4 == 0;
    if (same_format) {
        auto* origin = static_cast<std::uint32_t*>(window->pixels) +
                       static_cast<std::ptrdiff_t>(box_.y) * (window->pitch / 4) + box_.x;
        for (const PixelRect& part : parts) {
            scaler_.scale(canvas_pixels_.data(), k_screen_width, origin, window->pitch / 4, part);
        }
        return;
    }
    scratch_.resize(static_cast<std::size_t>(box_.w) * static_cast<std::size_t>(box_.h));
    for (const PixelRect& part : parts) {
        scaler_.scale(canvas_pixels_.data(), k_screen_width, scratch_.data(), box_.w, part);
        const std::uint32_t* from =
            scratch_.data() + static_cast<std::ptrdiff_t>(part.y) * box_.w + part.x;
        auto* to = static_cast<Uint8*>(window->pixels) +
                   static_cast<std::ptrdiff_t>(box_.y + part.y) * window->pitch +
                   static_cast<std::ptrdiff_t>(box_.x + part.x) * window->format->BytesPerPixel;
        SDL_ConvertPixels(part.w, part.h, canvas_->format->format, from, box_.w * 4,
                          window->format->format, to, window->pitch);
    }
}

void SdlPlatform::repaint_shown_frame() {
    rasterise(frame_.shown());
    frame_.repainted();
}

void SdlPlatform::wait_for_next_frame() {
    wait_for_frame_boundary(next_deadline_ns_);
}

void SdlPlatform::set_rotation(std::int32_t degrees) {
    rotation_ = degrees;
}

void SdlPlatform::set_colour(Colour c) {
    colour_ = c;
}

Colour SdlPlatform::colour() const {
    return colour_;
}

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

// Decoding the pictures and the effects is most of the loading time, and little of it is needed
// before the title: the loads check each file's header and leave the decoding to a second
// thread, which works through them in load order at a low priority (the window and the title
// come first). Whatever is needed before that thread got to it is decoded where it is needed.
void SdlPlatform::start_decoding() {
    if (!worker_threads_available()) {
        // Without threads everything is decoded where it is first needed.
        open_mixer_library();
        return;
    }
    decoder_ = std::thread([this] {
        // The decoder works while the game thread opens the window and shows the title; on two
        // cores the three would otherwise share them evenly, and the title would wait for
        // decoding it does not need.
        lower_this_threads_priority();
        // The mixer library first: the game's first sound waits for it.
        open_mixer_library();
        for (std::size_t i = 0; i < prefetched_.size(); ++i) {
            if (prefetched_[i].claim()) {
                prefetched_[i].promise.set_value(decode_cropped(static_cast<Picture>(i)));
            }
        }
        decode_sounds_ahead();
    });
}

void SdlPlatform::open_mixer_library() {
    std::string mixer_error;
    mixer_.open(mixer_error);
    mixer_promise_.set_value(mixer_error);
}

void SdlPlatform::stop_decoding() {
    if (decoder_.joinable()) decoder_.join();
}

std::optional<CroppedPicture> SdlPlatform::decode_cropped(Picture p) {
    const std::optional<std::string_view> bytes = resources::find(picture_info(p).path);
    return bytes ? cropped(decode_picture(*bytes)) : std::nullopt;
}

void SdlPlatform::load_picture(Picture p) {
    const std::string_view path = picture_info(p).path;
    const std::optional<std::string_view> bytes = resources::find(path);
    if (!bytes) fatal("Konnte " + std::string(path) + " nicht öffnen");
    const std::optional<PictureSize> size = picture_size(*bytes);
    if (!size) fatal("Konnte " + std::string(path) + " nicht lesen");

    // The same draws may now give other pixels.
    frame_.request_repaint();
    PictureSlot& slot = pictures_[static_cast<std::size_t>(p)];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = PictureSlot{};
    slot.width = size->width;
    slot.height = size->height;
    slot.decoded = false;
}

// The picture's pixels, when it is first drawn after its load. A picture loaded a second time is
// decoded again.
void SdlPlatform::take_decoded(Picture p, PictureSlot& slot) {
    Prefetched& ahead = prefetched_[static_cast<std::size_t>(p)];
    std::optional<CroppedPicture> decoded;
    if (ahead.taken || ahead.claim()) {
        decoded = decode_cropped(p);
    } else {
        decoded = ahead.result.get();
    }
    ahead.taken = true;
    slot.decoded = true;
    if (!decoded) fatal("Konnte " + std::string(picture_info(p).path) + " nicht lesen");
    slot.visible = SDL_Rect{decoded->x, decoded->y, decoded->w, decoded->h};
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
    if (!slot.decoded) take_decoded(op.picture, slot);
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
    score_file_unsaved(path, bytes);
    if (!overwrite_file_start_safely(path, bytes)) return false;
    score_file_saved(path);
    return true;
}

void SdlPlatform::note_unsaved_file(const std::string& path, std::string_view bytes) {
    score_file_unsaved(path, bytes);
}

void SdlPlatform::warn(std::string_view message) {
    Platform::warn(message);
    log_warning(message);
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
