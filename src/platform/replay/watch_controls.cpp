// The viewer's keys and the overlay while a recording is watched.
#include "platform/replay/watch_controls.h"

#include <algorithm>
#include <string>

namespace tervik::replay {

namespace {

constexpr std::array<const char*, 7> k_speed_names{"1/4x", "1/2x", "", "2x", "4x", "8x", ">>"};

// The bar runs under the legend along the window's bottom edge, as a run of '_', whose one lit
// row fills the glyph's width. The font's dark rim around every glyph cuts two pixels out where
// two meet, so the bar is a fine dashed line; that still reads as a bar, and keeps the platform
// free of a call that only this overlay would use.
constexpr std::int32_t k_bar_cells = 96;
constexpr std::int32_t k_bar_x = 16;
constexpr std::int32_t k_bar_y = 584;
constexpr std::int32_t k_legend_y = 564;
constexpr Colour k_shadow{0, 0, 0};
constexpr Colour k_track{90, 90, 90};

}  // namespace

WatchRequest react(WatchState& s, const WatchKeys& keys, std::optional<std::int32_t> game_time) {
    if (keys.leave) return WatchRequest::leave;
    if (keys.back) {
        // The speed and the pause stay as chosen: paused, the game waits on its first frame.
        s.step = false;
        s.skip_until.reset();
        return WatchRequest::back;
    }
    if (keys.forward && game_time) {
        // From where the game is now, not from an earlier jump's target still being run to.
        s.skip_until = *game_time + k_jump_ms;
    }
    if (keys.pause) {
        s.paused = !s.paused;
        s.step = false;
    }
    if (keys.step && s.paused) s.step = true;
    if (keys.faster && s.speed < 4) ++s.speed;
    if (keys.slower && s.speed > -2) --s.speed;
    return WatchRequest::none;
}

bool skipping(WatchState& s, std::optional<std::int32_t> game_time) {
    if (!s.skip_until) return false;
    // Told as a difference, so a clock that wraps past its largest value still arrives.
    if (game_time && static_cast<std::int32_t>(static_cast<std::uint32_t>(*game_time) -
                                               static_cast<std::uint32_t>(*s.skip_until)) >= 0) {
        s.skip_until.reset();
        return false;
    }
    return true;
}

std::int32_t progress_cells(std::uint64_t done, std::uint64_t total, std::int32_t cells) {
    if (total == 0) return 0;
    done = std::min(done, total);
    return static_cast<std::int32_t>(done * static_cast<std::uint64_t>(cells) / total);
}

void Viewer::begin(const GameSession& start) {
    if (!loaded_) {
        loaded_ = true;
        for (int i = 0; i < k_picture_count; ++i) inner_.load_picture(static_cast<Picture>(i));
        for (int i = 0; i < k_sound_count; ++i) {
            const auto s = static_cast<Sound>(i);
            inner_.load_sound(s, s == Sound::music);
        }
        for (int i = 0; i < k_picture_count; ++i) {
            const auto pic = static_cast<Picture>(i);
            if (picture_info(pic).centre_handle) inner_.set_centre_handle(pic);
        }
        music_channel_ = inner_.allocate_channel();
    }
    // Played anew on the same channel, so a jump back restarts the music rather than adding one.
    inner_.play_on_channel(music_channel_, Sound::music);
    inner_.set_channel_volume(music_channel_, start.music_on == 1 ? 0.5 : 0.0);
}

bool Viewer::pressed(int code) {
    const bool down = inner_.key_down(code);
    auto& was = held_[static_cast<std::size_t>(code & 0xFF)];
    const bool edge = down && !was;
    was = down;
    return edge;
}

WatchKeys Viewer::read_keys() {
    WatchKeys k;
    k.leave = pressed(key::escape);
    k.faster = pressed(key::right);
    k.slower = pressed(key::left);
    k.pause = pressed(key::space);
    k.step = pressed(key::down);
    k.back = pressed(key::backspace);
    k.forward = pressed(key::up);
    return k;
}

void Viewer::draw_overlay(std::uint64_t done, std::uint64_t total) {
    inner_.set_rotation(0);
    const std::string label =
        state.paused ? std::string("Pause")
                     : std::string(k_speed_names[static_cast<std::size_t>(state.speed + 2)]);
    if (!label.empty()) {
        inner_.set_colour(k_white);
        inner_.draw_text(16, 8, label);
    }
    // A dark shadow under the legend, so it reads on every background.
    inner_.set_colour(k_shadow);
    inner_.draw_text(17, k_legend_y + 1, k_watch_legend);
    inner_.set_colour(k_white);
    inner_.draw_text(16, k_legend_y, k_watch_legend);

    const std::int32_t played = progress_cells(done, total, k_bar_cells);
    const std::string track(static_cast<std::size_t>(k_bar_cells), '_');
    const std::string bar(static_cast<std::size_t>(played), '_');
    inner_.set_colour(k_track);
    inner_.draw_text(k_bar_x, k_bar_y, track);
    if (!bar.empty()) {
        inner_.set_colour(k_white);
        inner_.draw_text(k_bar_x, k_bar_y, bar);
    }
}

}  // namespace tervik::replay
