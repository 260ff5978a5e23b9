// What --verify plays on: no window, no sound, no clock and no files; it only lends the built-in
// resources. A recording answers every question the rules ask, so nothing else is needed, and
// the shipped program carries no scripted test platform.
#pragma once

#include <string>

#include "core/platform.h"

namespace tervik {

class VerifyPlatform final : public Platform {
public:
    void clear() override {}
    void present() override {}
    void set_rotation(std::int32_t) override {}
    void set_colour(Colour c) override { colour_ = c; }
    Colour colour() const override { return colour_; }
    void draw_picture(Picture, std::int32_t, std::int32_t) override {}
    void draw_text(std::int32_t, std::int32_t, std::string_view) override {}
    void load_picture(Picture) override {}
    void set_centre_handle(Picture) override {}
    void load_sound(Sound, bool) override {}
    bool key_down(int) override { return false; }
    std::int32_t next_char() override { return 0; }
    void flush_keys() override {}
    void wait_key() override {}
    bool take_focus_loss() override { return false; }
    std::int32_t millis() override { return 0; }
    void play_sound(Sound) override {}
    std::int32_t allocate_channel() override { return 0; }
    void play_on_channel(std::int32_t, Sound) override {}
    void set_channel_volume(std::int32_t, double) override {}
    std::optional<std::string_view> open_resource(std::string_view path) override;
    std::optional<std::string> read_file(const std::string&, std::size_t) override {
        return std::nullopt;
    }
    bool overwrite_file_start(const std::string&, std::string_view) override { return false; }
    [[noreturn]] void fatal(std::string_view message) override;

private:
    Colour colour_ = k_white;
};

// --verify on one file: plays it through to its end without a window and prints the result
// line on stdout, or says on stderr why it cannot; the exit code is 0 only for a game that
// played as recorded.
int verify_file(const std::string& path);

}  // namespace tervik
