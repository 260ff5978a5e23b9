// Turning the octagon with Right and Left, pausing with Escape, and the end-of-pass wrap.
#include "core/field/rules.h"

namespace tervik {

namespace {

std::int32_t wrap_arm(std::int32_t n) {
    if (n < 1) return n + 8;
    if (n > 8) return n - 8;
    return n;
}

// One attempt for one key. `offset` picks the grid arm each screen arm would meet after the turn.
void attempt_turn(GameSession& s, Platform& p, std::int32_t offset, std::int32_t direction) {
    for (int j = 1; j <= 8; ++j) {
        for (std::int32_t a = 1; a <= 8; ++a) {
            if (s.incoming_grid[a][j][0] <= 0) continue;
            const std::int32_t n = wrap_arm(a + offset - s.rotation);
            if (s.stone_grid[n][j][k_code] > 0) s.turn_blocked = 1;
        }
    }
    if (s.turn_cooldown <= 1) return;
    s.turn_cooldown = 0;
    s.tick_mark = s.tick_count;
    if (s.turn_blocked == 0) {
        s.rotation += direction;
        if (s.sound_on == 1) p.play_sound(Sound::turn);
    } else if (s.sound_on == 1) {
        p.play_sound(Sound::nomove);
    }
}

}  // namespace

void handle_turn_keys(GameSession& s, Platform& p) {
    if (p.key_down(key::right)) attempt_turn(s, p, 0, +1);
    if (p.key_down(key::left)) attempt_turn(s, p, 2, -1);
}

void check_pause_key(GameSession& s, Platform& p) {
    // Losing the window (alt-tab) pauses like Escape, so the game is not lost unseen; but it
    // must not call back a game the player has just quit.
    const bool focus_lost = p.take_focus_loss() && s.game_state == 1;
    if (p.key_down(key::escape) || focus_lost) {
        s.game_state = 3;
        s.menu_cursor = 1;
    }
}

void update_turn_cooldown(GameSession& s, Platform&) {
    if (s.turn_cooldown < 2) s.turn_cooldown += s.tick_count - s.tick_mark;
}

void wrap_rotation(GameSession& s, Platform&) {
    if (s.rotation > 8) s.rotation = 1;
    if (s.rotation < 1) s.rotation = 8;
}

void update_freeze(GameSession& s, Platform& p) {
    if (s.freeze_active == 1 && p.millis() < s.freeze_until) {
        s.turn_blocked = 1;
    } else {
        s.freeze_active = 0;
        s.turn_blocked = 0;
        s.freeze_until = 0;
    }
}

}  // namespace tervik
