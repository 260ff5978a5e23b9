// The services the game asks of the machine it runs on, and the names of its pictures and sounds.
// The rules talk only to this interface: the SDL2 build implements it for real, the headless one
// records everything for tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervik {

// Pictures in the order start-up loads them.
enum class Picture : int {
    mitte,
    back,
    blue,
    yellow,
    green,
    red,
    bluegreen,
    white,
    lila,
    orange,
    black,
    bunt,
    dynamite1,
    dynamite2,
    titel,
    aufbau1,
    aufbau2,
    nomove,
    explode,
    logo,
    g_neues_spiel,
    g_highscore,
    g_optionen,
    g_credits,
    g_ende,
    g_weiterspielen,
    g_help,
    g_help2,
    soundan,
    sound,
    soundaus,
    g_gameover,
    g_neues_spiel2,
    g_highscore2,
    g_optionen2,
    g_credits2,
    g_ende2,
    g_weiterspielen2,
    blink,
    anim1,
    anim2,
    anim3,
    anim4,
    music,
    musican,
    musicaus,
    hintergrund,
    back4,
    back3,
    digit1_lit,
    digit2_lit,
    digit1,
    digit2,
    count
};
inline constexpr int k_picture_count = static_cast<int>(Picture::count);

struct PictureInfo {
    std::string_view path;
    bool centre_handle;
};
const PictureInfo& picture_info(Picture p);

// Effects first, in load order; the looping music last.
enum class Sound : int { nomove, rowclear, blocdown, turn, menu, music, count };
inline constexpr int k_sound_count = static_cast<int>(Sound::count);
std::string_view sound_path(Sound s);

inline constexpr std::string_view k_help_text_path = "dat/03.dat";
inline constexpr std::string_view k_credits_text_path = "dat/01.dat";

// Windows virtual-key codes, which the rules use for the keys they read.
namespace key {
inline constexpr int backspace = 8;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
}  // namespace key

struct Colour {
    std::int32_t red = 255, green = 255, blue = 255;
    friend bool operator==(const Colour&, const Colour&) = default;
};
inline constexpr Colour k_white{255, 255, 255};

// Thrown by a platform when the player closes the window; the program then ends cleanly.
struct QuitRequested {};

class Platform {
public:
    virtual ~Platform() = default;

    // Drawing onto the 800 x 600 back buffer.
    virtual void clear() = 0;
    virtual void present() = 0;  // shows the frame and waits for the next 60 Hz boundary
    virtual void set_rotation(std::int32_t degrees) = 0;  // positive turns clockwise
    virtual void set_colour(Colour c) = 0;
    virtual Colour colour() const = 0;
    virtual void draw_picture(Picture p, std::int32_t x, std::int32_t y) = 0;
    // Text is Latin-1, one byte per character, 8 x 16 pixels per glyph.
    virtual void draw_text(std::int32_t x, std::int32_t y, std::string_view text) = 0;

    // Loading, once at start-up.
    virtual void load_picture(Picture p) = 0;
    virtual void set_centre_handle(Picture p) = 0;
    virtual void load_sound(Sound s, bool looping) = 0;

    // Keyboard. Every query also handles pending window events.
    virtual bool key_down(int code) = 0;
    // Next typed character as a Unicode code point (8 Backspace, 13 Enter), 0 when none.
    virtual std::int32_t next_char() = 0;
    virtual void flush_keys() = 0;
    virtual void wait_key() = 0;  // flushes first
    // True once after the window lost the keyboard focus.
    virtual bool take_focus_loss() = 0;

    virtual std::int32_t millis() = 0;

    // Sound.
    virtual void play_sound(Sound s) = 0;  // on any free channel
    virtual std::int32_t allocate_channel() = 0;
    virtual void play_on_channel(std::int32_t channel, Sound s) = 0;
    virtual void set_channel_volume(std::int32_t channel, double volume) = 0;

    // Embedded resources by path, and the one file the game keeps on disk.
    virtual std::optional<std::string_view> open_resource(std::string_view path) = 0;
    // The file's bytes up to the end of its `max_lines`-th line (a line ends at a line feed or a
    // zero byte), or all of it when shorter; nothing when it cannot be read. Never hangs.
    virtual std::optional<std::string> read_file(const std::string& path,
                                                 std::size_t max_lines) = 0;
    // Replaces the file's leading bytes with `bytes` and keeps any longer tail; a kill at any
    // moment must leave the old content or the new, never a mix. False, with the file
    // unchanged, when it could not be written.
    virtual bool overwrite_file_start(const std::string& path, std::string_view bytes) = 0;
    // What `path` is about to be saved as. Where the program can be ended with no chance to save
    // (a browser tab closed), the platform keeps it where it lasts and saves it at the next start;
    // by default nothing is kept, as the game saves on its way out.
    virtual void note_unsaved_file(const std::string& path, std::string_view bytes);

    // What the shell tells the platform about the run; nothing is answered. A pass begins; a new
    // game begins, played from the next pass on; the game being played has ended (it is over,
    // given up for a new one or left with the program). A recorder writes them down, so that a
    // recording's passes and games never depend on which calls the rules make; the window and
    // the test platform have no use for them.
    virtual void pass_started() {}
    virtual void game_started() {}
    virtual void game_ended() {}

    [[noreturn]] virtual void fatal(std::string_view message) = 0;
    // Something went wrong that the game survives; says so on stderr.
    virtual void warn(std::string_view message);
};

}  // namespace tervik
