// A platform that passes every call on to another: the base of the wrappers that watch or change
// only a few calls (a probe stamping presents, a test adding draws), so each spells out only those.
#pragma once

#include <cstdlib>

#include "core/platform.h"

namespace tervik {

// Holds a reference to a second Platform and answers each override by calling the same method
// there with the same arguments, handing back its result unchanged. It keeps no state of its own,
// so the colour, the clock and the keys are those of the inner platform. A subclass replaces
// single calls and reaches the wrapped platform through inner_. Calls the inner platform makes on
// itself do not come back through the wrapper: HeadlessPlatform::wait_key runs its own flush_keys,
// which a subclass overriding flush_keys does not see.
class ForwardingPlatform : public Platform {
public:
    // Keeps a reference and takes no ownership, so inner must outlive this object.
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    void clear() override { inner_.clear(); }
    void present() override { inner_.present(); }
    void set_rotation(std::int32_t degrees) override { inner_.set_rotation(degrees); }
    void set_colour(Colour c) override { inner_.set_colour(c); }
    Colour colour() const override { return inner_.colour(); }
    void draw_picture(Picture p, std::int32_t x, std::int32_t y) override {
        inner_.draw_picture(p, x, y);
    }
    void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
        inner_.draw_text(x, y, text);
    }
    void load_picture(Picture p) override { inner_.load_picture(p); }
    void set_centre_handle(Picture p) override { inner_.set_centre_handle(p); }
    void load_sound(Sound s, bool looping) override { inner_.load_sound(s, looping); }
    bool key_down(int code) override { return inner_.key_down(code); }
    // Reading may consume: HeadlessPlatform removes the character it returns, so a wrapper that
    // looks at one must hand it on or the caller loses it.
    std::int32_t next_char() override { return inner_.next_char(); }
    void flush_keys() override { inner_.flush_keys(); }
    void wait_key() override { inner_.wait_key(); }
    bool take_focus_loss() override { return inner_.take_focus_loss(); }
    std::int32_t millis() override { return inner_.millis(); }
    void play_sound(Sound s) override { inner_.play_sound(s); }
    std::int32_t allocate_channel() override { return inner_.allocate_channel(); }
    void play_on_channel(std::int32_t channel, Sound s) override {
        inner_.play_on_channel(channel, s);
    }
    void set_channel_volume(std::int32_t channel, double volume) override {
        inner_.set_channel_volume(channel, volume);
    }
    // The view is passed on without copying the bytes, so it is valid just as long as the one the
    // inner platform gave.
    std::optional<std::string_view> open_resource(std::string_view path) override {
        return inner_.open_resource(path);
    }
    std::optional<std::string> read_file(const std::string& path, std::size_t max_lines) override {
        return inner_.read_file(path, max_lines);
    }
    bool overwrite_file_start(const std::string& path, std::string_view bytes) override {
        return inner_.overwrite_file_start(path, bytes);
    }
    void note_unsaved_file(const std::string& path, std::string_view bytes) override {
        inner_.note_unsaved_file(path, bytes);
    }
    void pass_started() override { inner_.pass_started(); }
    void game_started() override { inner_.game_started(); }
    void game_ended() override { inner_.game_ended(); }
    [[noreturn]] void fatal(std::string_view message) override {
        inner_.fatal(message);
        std::abort();  // a platform's fatal never returns; this only tells the compiler so
    }
    void warn(std::string_view message) override { inner_.warn(message); }

protected:
    // Calls made through this reference skip the subclass's overrides, which lets an override do
    // its own work and then forward without calling itself.
    Platform& inner_;
};

}  // namespace tervik
