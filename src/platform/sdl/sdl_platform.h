// The platform the shipped game runs on: SDL2 window and renderer, our bitmap font, keyboard,
// SDL2_mixer sound, embedded resources and the score file.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "platform/language/translating_platform.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/frame_record.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/held_keys.h"
#include "platform/sdl/pad_letters.h"
#include "platform/sdl/pictures.h"
#include "platform/sdl/software_canvas.h"
#include "platform/sdl/test_pad.h"
#include "platform/system/mixer_library.h"
#include "platform/system/unsaved_files.h"

namespace tervik {

class SdlPlatform final : public Platform {
public:
    // With `unsaved`, a save of the table that fails is kept there and tried again, and the
    // player sees over the game that something is not saved while anything is kept.
    // With `language`, the lettered pictures are the language's own, and what the platform says
    // by itself (the notices over the game, a failure) is said in it.
    explicit SdlPlatform(UnsavedFiles* unsaved = nullptr, const Language* language = nullptr);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void clear() override;
    void present() override;
    void set_rotation(std::int32_t degrees) override;
    void set_colour(Colour c) override;
    Colour colour() const override;
    void draw_picture(Picture p, std::int32_t x, std::int32_t y) override;
    void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override;

    void load_picture(Picture p) override;
    void set_centre_handle(Picture p) override;
    void load_sound(Sound s, bool looping) override;

    bool key_down(int code) override;
    std::int32_t next_char() override;
    void flush_keys() override;
    void wait_key() override;
    bool take_focus_loss() override;

    std::int32_t millis() override;

    void play_sound(Sound s) override;
    std::int32_t allocate_channel() override;
    void play_on_channel(std::int32_t channel, Sound s) override;
    void set_channel_volume(std::int32_t channel, double volume) override;

    std::optional<std::string_view> open_resource(std::string_view path) override;
    std::optional<std::string> read_file(const std::string& path, std::size_t max_lines) override;
    bool overwrite_file_start(const std::string& path, std::string_view bytes) override;
    void note_unsaved_file(const std::string& path, std::string_view bytes) override;

    [[noreturn]] void fatal(std::string_view message) override;
    void warn(std::string_view message) override;

    // Frames drawn and presented so far; the others equalled the frame on screen. For the
    // benchmark.
    std::int64_t frames_rasterised() const { return frames_rasterised_; }

    // The keys the game reads, each bound to the scan codes (layout-independent) that give it.
    static constexpr int k_bound_keys = 9;

private:
    // The picture the game draws, scaled to whatever the window is.
    static constexpr int k_screen_width = 800;
    static constexpr int k_screen_height = 600;

    struct SoundSlot {
        std::vector<Uint8> pcm;  // the mixer plays straight out of this buffer
        Mix_Chunk* chunk = nullptr;
        // False from the load until the first play makes the chunk.
        bool decoded = true;
    };

    void open_display();
    void start_decoding();
    void open_mixer_library();
    void stop_decoding();
    void note_startup(const char* what);
    void shut_down();
    void build_font_atlas();
    void wait_for_next_frame();
    // Adds to the frame being built what the player must know that the game does not draw.
    void add_notices();

    // Draws a recorded frame and presents it.
    void rasterise(const std::vector<DrawOp>& ops);
    // The window no longer shows the frame: the next present fills it whole.
    void window_needs_repaint();
    void render_text(const DrawOp& op);
    void repaint_shown_frame();

    void open_audio();
    // Opens the sound on first use; false when the game plays silently.
    bool audio_ready();
    void decode_sounds_ahead();
    void make_chunk(Sound s, SoundSlot& slot);
    void close_audio();
    void open_music();

    // Handles every pending event; throws QuitRequested when the window is closed.
    void pump_events();
    // The same, once per pass: a pass asks for several keys, and what arrives between two of
    // its questions can wait for the next pass (asking the system is dear under Wine: a
    // round trip to its server each time).
    void pump_events_for_this_pass();
    // True for a key press the game may see (the full-screen toggles are not).
    bool handle_event(const SDL_Event& event);
    bool handle_key_down(const SDL_KeyboardEvent& key);
    // A pad's button while a name is entered: true when it was taken for the name.
    bool handle_name_button(const SDL_ControllerButtonEvent& button);
    void handle_key_up(const SDL_KeyboardEvent& key);
    void toggle_full_screen();
    void enter_full_screen_late();
    void finish_start_up();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Without a GPU the frame is drawn by SDL's software renderer into this canvas, which
    // brings what changed to the window; null when a GPU renderer draws into the window and
    // scales the frame itself.
    std::unique_ptr<SoftwareCanvas> canvas_;
    SDL_BlendMode blend_mode_ = SDL_BLENDMODE_BLEND;
    bool full_screen_ = true;
    // The window starts as a borderless one covering the desktop; the window manager is asked
    // for full screen only once the title waits for a key.
    bool full_screen_asked_ = false;
    Pictures pictures_;
    // Decodes the pictures and the effects ahead, and opens the mixer library.
    std::thread decoder_;
    SDL_Texture* font_atlas_ = nullptr;
    std::int32_t rotation_ = 0;
    Colour colour_ = k_white;
    UnsavedFiles* unsaved_;
    // German when none.
    const Language* language_ = nullptr;

    // The draws of the frame being built and of the one on screen: an unchanged frame is not
    // drawn again, and a window that is resized or uncovered is repainted from them.
    FrameRecord frame_;
    std::int64_t frames_rasterised_ = 0;

    std::int64_t start_ns_ = 0;
    std::int64_t last_note_ns_ = 0;
    std::size_t startup_presents_ = 0;
    std::int64_t next_deadline_ns_ = 0;
    bool pacing_ = false;
    bool pumped_this_pass_ = false;

    HeldKeys<k_bound_keys> held_;
    // Enter keys that were part of Alt+Enter: ignored until they are let go.
    std::array<bool, k_bound_keys> swallowed_{};
    std::deque<std::int32_t> typed_;
    bool focus_lost_ = false;
    Gamepads gamepads_;
    // A name is being entered when the rules asked for typed characters in the last pass (they
    // ask only then); a pad's buttons then type letters, and what they do is shown while the
    // pad is the last thing the player touched.
    bool chars_asked_ = false;
    bool name_entry_ = false;
    bool pad_in_use_ = false;
    PadLetters pad_letters_;
    bool started_up_ = false;
    TestPad test_pad_;

    // Sound is opened when the game first asks for it, after the mixer library has been opened.
    bool audio_asked_ = false;
    bool audio_open_ = false;
    // Opened on `decoder_`; the reason it could not be opened, or empty.
    MixerLibrary mixer_;
    std::promise<std::string> mixer_promise_;
    std::future<std::string> mixer_opened_ = mixer_promise_.get_future();
    int reserved_channels_ = 0;
    std::array<SoundSlot, k_sound_count> sounds_{};
    // The effects decoded ahead on `decoder_`, in the format the mixer is asked for.
    std::array<Ahead<std::optional<std::vector<Uint8>>>, k_sound_count> prefetched_sounds_{};
    // The looping music, decoded by the mixer while it plays rather than held whole: minutes of
    // PCM would cost tens of megabytes and most of the start-up time. Opened at its first play.
    Mix_Music* music_ = nullptr;
    Sound music_sound_ = Sound::count;
    std::int32_t music_channel_ = -1;
};

}  // namespace tervik
