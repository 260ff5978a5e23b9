// A scripted platform: the clock is set by hand, keys are held by hand, and every draw, sound
// and file write is recorded. Tests, benchmarks and soak runs play the real rules on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/platform.h"

namespace tervik {

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown when a scripted run presents more frames than it allowed itself.
struct FrameLimitReached : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DrawCall {
    enum class Kind { picture, text, clear, present } kind;
    Picture picture = Picture::count;
    std::int32_t x = 0, y = 0;
    std::int32_t rotation = 0;
    Colour colour{};
    std::string text;
};

struct SoundCall {
    enum class Kind { play, play_on_channel, volume } kind;
    Sound sound = Sound::count;
    std::int32_t channel = -1;
    double volume = 0.0;
    std::int32_t time = 0;
};

class HeadlessPlatform final : public Platform {
public:
    // --- scripting ---
    std::int32_t now = 0;
    std::int32_t ms_per_present = 16;  // the clock moves this much at every present
    std::set<int> held;
    std::deque<std::int32_t> typed;
    bool focus_lost = false;
    std::map<std::string, std::string> files;
    bool writes_fail = false;
    bool record_draws = true;
    std::int64_t present_limit = -1;  // -1: no limit
    // Called after every present (and the clock step); frame is the number of presents so far.
    std::function<void(HeadlessPlatform&, std::int64_t frame)> on_present;

    // --- what happened ---
    std::vector<DrawCall> draws;  // since the last present when `keep_only_last_frame`
    bool keep_only_last_frame = false;
    std::vector<SoundCall> sounds;
    std::int64_t presents = 0;
    std::int32_t wait_key_calls = 0;
    std::int32_t flushes = 0;
    std::vector<std::string> warnings;
    std::map<std::string, std::string> unsaved;  // the latest note_unsaved_file per path
    std::vector<Picture> loaded_pictures;
    std::vector<std::pair<Sound, bool>> loaded_sounds;
    std::set<Picture> centred;
    std::map<std::int32_t, double> channel_volume;

    std::int32_t rotation() const { return rotation_; }
    void hold(int code) { held.insert(code); }
    void release(int code) { held.erase(code); }
    void type(std::u32string_view text);
    // Draw calls of the last presented frame.
    std::vector<DrawCall> last_frame() const { return last_frame_; }
    std::vector<Sound> played_effects() const;

    // --- Platform ---
    void clear() override;
    void present() override;
    void set_rotation(std::int32_t degrees) override { rotation_ = degrees; }
    void set_colour(Colour c) override { colour_ = c; }
    Colour colour() const override { return colour_; }
    void draw_picture(Picture p, std::int32_t x, std::int32_t y) override;
    void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override;
    void load_picture(Picture p) override { loaded_pictures.push_back(p); }
    void set_centre_handle(Picture p) override { centred.insert(p); }
    void load_sound(Sound s, bool looping) override { loaded_sounds.emplace_back(s, looping); }
    bool key_down(int code) override { return held.count(code) > 0; }
    std::int32_t next_char() override;
    void flush_keys() override;
    void wait_key() override;
    bool take_focus_loss() override;
    std::int32_t millis() override { return now; }
    void play_sound(Sound s) override;
    std::int32_t allocate_channel() override;
    void play_on_channel(std::int32_t channel, Sound s) override;
    void set_channel_volume(std::int32_t channel, double volume) override;
    std::optional<std::string_view> open_resource(std::string_view path) override;
    std::optional<std::string> read_file(const std::string& path, std::size_t max_lines) override;
    bool overwrite_file_start(const std::string& path, std::string_view bytes) override;
    void note_unsaved_file(const std::string& path, std::string_view bytes) override {
        unsaved[path] = bytes;
    }
    [[noreturn]] void fatal(std::string_view message) override;
    void warn(std::string_view message) override { warnings.emplace_back(message); }

private:
    std::int32_t rotation_ = 0;
    Colour colour_ = k_white;
    std::int32_t next_channel_ = 0;
    std::vector<DrawCall> last_frame_;
    std::size_t frame_start_ = 0;
};

}  // namespace tervik
