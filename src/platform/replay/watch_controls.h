// Watching a recording: the viewer's keys, what they ask of the replay, and what is drawn over
// the game for the viewer (the speed, the keys, how far the game has come).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/game_session.h"
#include "core/platform.h"

namespace tervik::replay {

// How far a jump forward goes, in the game's own time.
inline constexpr std::int32_t k_jump_ms = 10000;

// The viewer's keys: the rules never ask for Backspace, Up or Down while a game is watched, and
// Left, Right, Space and Escape keep what they always did.
inline constexpr std::string_view k_watch_legend =
    "Esc Ende  Leertaste Pause  Links/Rechts Tempo  Runter Schritt  Hoch +10 s  R\xFC"
    "cktaste Anfang";

// The keys that went down since the viewer's keys were last read.
struct WatchKeys {
    bool leave = false, faster = false, slower = false, pause = false;
    bool step = false, back = false, forward = false;
};

// What the viewer has chosen. It outlives a jump back, which starts the game over.
struct WatchState {
    int speed = 0;  // -2 a quarter, -1 half, 0 as played, 1..3 twice to eight times, 4 flat out
    bool paused = false;
    bool step = false;  // paused, and the next frame asked for
    // Jumping forward: the game time from which frames are shown again.
    std::optional<std::int32_t> skip_until;
};

enum class WatchRequest { none, leave, back };

// What the keys do to the viewer's choice; `game_time` is the clock the rules were last told,
// nothing before they first asked. Leaving and going back are for the replay to carry out.
WatchRequest react(WatchState& s, const WatchKeys& keys, std::optional<std::int32_t> game_time);

// Whether a frame is passed over unseen because a jump forward has not reached its target yet;
// the jump ends at the first frame at or past it.
bool skipping(WatchState& s, std::optional<std::int32_t> game_time);

// How many of `cells` a bar shows when `done` of `total` passes are played.
std::int32_t progress_cells(std::uint64_t done, std::uint64_t total, std::int32_t cells);

// The part of watching that outlives a jump back: the window's loaded pictures and sounds, the
// music's channel, the keys held, the viewer's choice.
class Viewer {
public:
    explicit Viewer(Platform& inner) : inner_(inner) {}
    // What start-up would have loaded (once), and the music as the game at `start` left it.
    void begin(const GameSession& start);
    std::int32_t music_channel() const { return music_channel_; }
    // Each key counts once, when it goes down; one held through a jump back does not act again.
    WatchKeys read_keys();
    bool pressed(int code);
    // Over the finished frame, unturned: the speed or pause, the keys, and a thin bar along the
    // bottom edge of how many of the recording's passes are played.
    void draw_overlay(std::uint64_t done, std::uint64_t total);

    WatchState state;

private:
    Platform& inner_;
    bool loaded_ = false;
    std::int32_t music_channel_ = 0;
    std::array<bool, 256> held_{};
};

}  // namespace tervik::replay
