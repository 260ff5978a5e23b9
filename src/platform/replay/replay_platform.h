// Plays a recording back: a Platform that answers the rules from the file and draws through
// another one, the real window to watch it or the headless one to check it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/game_session.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/watch_controls.h"

namespace tervik::replay {

enum class Mode { verify, watch };

struct Outcome {
    enum class End { as_recorded, parted, left } end = End::as_recorded;
    std::string message;  // for `parted`: where and in what the game went another way
    std::int32_t score = 0, rows = 0, level = 0;
};

// The rules from a game's first pass on; a test may put a platform of its own between them and
// the player, as a build that draws differently would.
using Rules = std::function<void(GameSession&, Platform&)>;

// Runs the recorded game on the rules (by default the main loop). `inner` only draws, sounds and
// lends the built-in resources; in watch mode it also paces the frames and takes the viewer's
// keys, and a jump back plays the game again from the recording's start.
Outcome play_recording(const Recording& recording, Platform& inner, Mode mode,
                       const Rules& rules = {});

// The line --verify prints.
std::string result_line(const Outcome& o);

class ReplayPlatform final : public Platform {
public:
    // Decodes the game's start into `session`; throws Parted when the stream is damaged. Watch
    // mode needs the `viewer`, which outlives this player across jumps back.
    ReplayPlatform(Platform& inner, const Recording& recording, GameSession& session, Mode mode,
                   Viewer* viewer = nullptr);

    struct Ended {};
    struct Parted {
        std::string message;
    };
    struct Left {};
    struct Back {};  // the viewer asked for the game from its start again

    void check_complete() const;  // when the rules have stopped: throws Parted if answers are left
    std::uint64_t passes() const { return passes_; }
    bool first_format() const { return first_format_; }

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
    void pass_started() override;
    void game_started() override;
    void game_ended() override;
    [[noreturn]] void fatal(std::string_view message) override;
    void warn(std::string_view message) override;

    // Watch mode: the game-over page, until a key or a few seconds have passed.
    void show_end(GameSession& s);

private:
    struct Command {
        enum class Kind { clear, rotation, colour, picture, text };
        explicit Command(Kind k) : kind(k) {}
        Kind kind;
        Picture picture = Picture::count;
        std::int32_t x = 0, y = 0;
        Colour colour{};
        std::string text;

        static Command state_rotation(std::int32_t degrees) {
            Command c(Kind::rotation);
            c.x = degrees;
            return c;
        }
        static Command state_colour(Colour colour) {
            Command c(Kind::colour);
            c.colour = colour;
            return c;
        }
        static Command picture_at(Picture p, std::int32_t x, std::int32_t y) {
            Command c(Kind::picture);
            c.picture = p;
            c.x = x;
            c.y = y;
            return c;
        }
        static Command text_at(std::int32_t x, std::int32_t y, std::string_view text) {
            Command c(Kind::text);
            c.x = x;
            c.y = y;
            c.text = std::string(text);
            return c;
        }
    };
    void note_call();
    void answer();
    void reach_point(bool is_answer);
    void check_pass();
    [[noreturn]] void part(const std::string& what) const;
    void show_frame();
    void draw_frame(bool overlay);
    std::int32_t map_channel(std::int32_t channel) const;

    Platform& inner_;
    const Header& header_;
    GameSession& session_;
    Mode mode_;
    // The first format counts every call and checks at every frame shown; the second counts
    // answers and announced passes only.
    bool first_format_;
    bool quit_raised_ = false;
    RangeDecoder decoder_;
    StreamCoder<RangeDecoder> stream_;
    Colour colour_{};
    std::int32_t rotation_ = 0;
    std::uint64_t calls_ = 0, answers_ = 0, passes_ = 0, frames_ = 0;

    // Watching.
    Viewer* viewer_;
    std::vector<Command> frame_;
    std::optional<std::int32_t> clock_;  // the game time the rules were last told
    std::int32_t last_shown_ = 0;
    std::int32_t recorded_music_channel_ = 0;
};

}  // namespace tervik::replay
