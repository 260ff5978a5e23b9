// The SDL2 window and renderer: opening and closing, drawing a frame, frame pacing, the decoding
// thread, clock, files, fatal.
#include "platform/sdl/sdl_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/language/catalogue.h"
#include "platform/language/messages.h"
#include "platform/language/translatable.h"
#include "platform/sdl/font.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/utf8.h"
#include "platform/system/file_store.h"
#include "platform/system/frame_clock.h"
#include "platform/system/name_field.h"
#include "platform/system/quit_signals.h"
#include "platform/system/score_sync.h"
#include "platform/system/thread_priority.h"
#include "platform/system/warning_log.h"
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

}  // namespace

SdlPlatform::SdlPlatform(UnsavedFiles* unsaved, const Language* language)
    : unsaved_(unsaved), language_(language), frame_(skip_unchanged_frames()) {
    if (language_) pictures_.set_language(language_->code);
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
    test_pad_.open_from_environment();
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
        fatal(no_window_message(reason));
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
        const char* preferred = preferred_renderer();
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (preferred && !(asked && *asked)) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, preferred);
            // SDL stops batching draws for a renderer named this way, in case the program
            // draws with OpenGL itself; this one does not.
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            asked = preferred;
        }
        // A window made without the OpenGL flag is destroyed and made anew when the OpenGL
        // renderer takes it: slower, and anyone waiting for our window would find a dead one.
        SDL_RendererInfo first_renderer{};
        const char* first = asked;
        if (!(first && *first)) {
            first = SDL_GetRenderDriverInfo(0, &first_renderer) == 0 ? first_renderer.name : "";
        }
        if (std::strncmp(first, "opengl", 6) == 0) flags |= SDL_WINDOW_OPENGL;
    }
    window_ = SDL_CreateWindow("Tervik", area.x, area.y, area.w, area.h, flags);
    if (!window_ && (flags & SDL_WINDOW_OPENGL)) {
        // OpenGL would not load (no libGL, a broken driver): SDL's own renderer needs none.
        std::fprintf(
            stderr, "tervik: %s\n",
            say("kein OpenGL (%s); es wird ohne Grafikkarte gezeichnet", {SDL_GetError()}).c_str());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        software = true;
        window_ = SDL_CreateWindow("Tervik", area.x, area.y, area.w, area.h,
                                   flags & ~Uint32{SDL_WINDOW_OPENGL});
    }
    if (!window_) fatal(say("Konnte kein Fenster öffnen: %s", {SDL_GetError()}));
    note_startup("window");
    if (!software) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_) {
            // The game draws 800 x 600; the renderer scales that to the window with black bars.
            SDL_RenderSetLogicalSize(renderer_, k_screen_width, k_screen_height);
        } else {
            std::fprintf(stderr, "tervik: %s\n",
                         say("keine beschleunigte Darstellung (%s); es wird ohne Grafikkarte "
                             "gezeichnet",
                             {SDL_GetError()})
                             .c_str());
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!renderer_) {
        canvas_ = std::make_unique<SoftwareCanvas>(k_screen_width, k_screen_height);
        std::string error;
        renderer_ = canvas_->open(window_, error);
        if (!renderer_) fatal(error);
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
    pictures_.attach(renderer_, blend_mode_);

    clear();
}

void SdlPlatform::window_needs_repaint() {
    if (canvas_) canvas_->mark_stale();
    frame_.request_repaint();
}

void SdlPlatform::shut_down() {
    stop_decoding();
    close_audio();
    pictures_.destroy();
    if (font_atlas_) SDL_DestroyTexture(font_atlas_);
    font_atlas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    canvas_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    test_pad_.close();
    gamepads_.stop();
    SDL_Quit();
}

void SdlPlatform::clear() {
    frame_.begin();
}

void SdlPlatform::present() {
    // A tap let go before this pass read the keyboard was this pass's to read.
    held_.pass_ended();
    if (name_entry_ != chars_asked_) name_entry_shown(chars_asked_);
    name_entry_ = chars_asked_;
    chars_asked_ = false;
    if (!name_entry_) pad_letters_.reset();
    add_notices();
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
    // What arrived during the wait belongs to the next pass.
    pumped_this_pass_ = false;
}

// Drawn last and unturned, over whatever the game shows, as the replay's speed is: at the
// bottom, where no page of the game keeps text, in white with a dark shadow so that it reads on
// every background.
void SdlPlatform::add_notices() {
    // In the player's language, as the font draws it.
    const auto say = [&](const std::string& german) {
        return utf8_as_latin1(language_ ? language_->catalogue.message(german) : german);
    };
    std::vector<std::string> lines;
    if (name_entry_ && pad_in_use_) {
        const auto& groups = PadLetters::groups();
        std::string shown = say(translatable("Buchstabe:")) + " [";
        shown += static_cast<char>(pad_letters_.shown());
        shown += "]    LB/RB:";
        for (const std::string& group : groups) shown += "  " + group.substr(0, 3);
        lines.push_back(shown);
        lines.push_back(say(translatable(
            "Steuerkreuz hoch/runter: wählen  A: eintragen  B: löschen  Start: fertig")));
    }
    if (unsaved_ && !unsaved_->empty()) {
        for (const std::string& line : unsaved_->message()) lines.push_back(say(line));
    }
    if (lines.empty()) return;
    std::int32_t y = k_screen_height - 8 - 20 * static_cast<std::int32_t>(lines.size());
    for (const std::string& line : lines) {
        frame_.add(DrawOp{Picture::count, 17, y + 1, 0, Colour{0, 0, 0}, line});
        frame_.add(DrawOp{Picture::count, 16, y, 0, k_white, line});
        y += 20;
    }
}

void SdlPlatform::rasterise(const std::vector<DrawOp>& ops) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    std::string error;
    for (const DrawOp& op : ops) {
        if (op.picture == Picture::count) {
            render_text(op);
        } else if (!pictures_.render(op, error)) {
            fatal(error);
        }
    }
    if (canvas_) {
        SDL_RenderFlush(renderer_);
        // Before the title, window events already queued (the expose of the window just mapped)
        // are answered by the repaint that follows; read after it, they would ask for another
        // one. Later this would take keys from the queue that a wait for a key is about to look
        // for.
        if (canvas_->stale() && !pacing_) pump_events();
        canvas_->show();
    } else {
        SDL_RenderPresent(renderer_);
    }
    ++frames_rasterised_;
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
        pictures_.decode_ahead();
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

void SdlPlatform::load_picture(Picture p) {
    std::string error;
    if (!pictures_.load(p, error)) fatal(error);
    // The same draws may now give other pixels.
    frame_.request_repaint();
}

void SdlPlatform::set_centre_handle(Picture p) {
    frame_.request_repaint();
    pictures_.set_centre_handle(p);
}

void SdlPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    frame_.add(DrawOp{p, x, y, rotation_, colour_, {}});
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
    // Copied in: the rules' table may change before a failed save is tried again.
    auto save = [path, bytes = std::string(bytes)] {
        if (!overwrite_file_start_safely(path, bytes)) return false;
        score_file_saved(path);
        return true;
    };
    if (!unsaved_) return save();
    return unsaved_->save(path, UnsavedFiles::Kind::table, std::move(save));
}

void SdlPlatform::note_unsaved_file(const std::string& path, std::string_view bytes) {
    score_file_unsaved(path, bytes);
}

void SdlPlatform::warn(std::string_view message) {
    Platform::warn(message);
    log_warning(message);
}

void SdlPlatform::fatal(std::string_view german) {
    const std::string message =
        language_ ? language_->catalogue.message(german) : std::string(german);
    // Said on stderr first: the message box may wait for a click that never comes.
    warn(message);
    const std::string text = as_utf8(message);
    if (window_) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tervik", text.c_str(), window_);
    } else {
        // Before the window there is nothing of SDL's to show a box on; where players never
        // read stderr the system shows its own.
        show_start_failure(text);
    }
    shut_down();
    std::exit(1);
}

}  // namespace tervik
