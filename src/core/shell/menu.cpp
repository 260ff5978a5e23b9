// The menu: an inner loop of full frames that runs while the game is not being played.
#include <array>

#include "core/field/field.h"
#include "core/shell/shell.h"

namespace tervik {

namespace {

struct MenuRow {
    Picture plain;
    Picture lit;
    std::int32_t y;
};
constexpr std::array<MenuRow, 7> k_rows{{
    {Picture::g_weiterspielen, Picture::g_weiterspielen2, 150},
    {Picture::g_neues_spiel, Picture::g_neues_spiel2, 200},
    {Picture::g_highscore, Picture::g_highscore2, 250},
    {Picture::g_optionen, Picture::g_optionen2, 300},
    {Picture::g_help, Picture::g_help2, 350},
    {Picture::g_credits, Picture::g_credits2, 400},
    {Picture::g_ende, Picture::g_ende2, 450},
}};

void menu_sound(GameSession& s, Platform& p) {
    if (s.sound_on == 1) p.play_sound(Sound::menu);
}

// Only a paused game is still being played when the menu leaves for a new one or for good; a
// game that is over ended with its pages.
void give_up_paused_game(GameSession& s, Platform& p) {
    if (s.game_state == 3) p.game_ended();
}

}  // namespace

void draw_main_menu(GameSession& s, Platform& p) {
    for (std::int32_t row = 1; row <= 7; ++row) {
        if (row == 1 && s.game_state != 3) continue;  // continue exists only while paused
        const MenuRow& r = k_rows[static_cast<std::size_t>(row - 1)];
        p.draw_picture(s.menu_cursor == row ? r.lit : r.plain, 400, r.y);
    }
}

std::int32_t handle_menu_keys(GameSession& s, Platform& p, std::int32_t menu_elapsed) {
    // A handled key sets -1, which blocks the other keys of this pass and restarts the debounce.
    if (menu_elapsed > 200 && p.key_down(key::down)) {
        menu_sound(s, p);
        s.menu_cursor += 1;
        if (s.menu_screen == 7) {
            s.options_cursor += 1;
            if (s.options_cursor > 3) s.options_cursor = 3;
        }
        menu_elapsed = -1;
    }
    if (menu_elapsed > 200 && p.key_down(key::up)) {
        menu_sound(s, p);
        s.menu_cursor -= 1;
        if (s.menu_screen == 7) {
            s.options_cursor -= 1;
            if (s.options_cursor < 1) s.options_cursor = 1;
        }
        menu_elapsed = -1;
    }
    if (menu_elapsed > 200 && p.key_down(key::enter)) {
        menu_sound(s, p);
        if (s.menu_screen == 5 || s.menu_screen == 6 || s.menu_screen == 7 || s.menu_screen == 8) {
            s.menu_screen = 0;
            apply_music_volume(s, p);
        } else if (s.menu_screen == 11) {
            s.menu_screen = 12;
        } else {
            switch (s.menu_cursor) {
                case 7:
                    give_up_paused_game(s, p);
                    s.game_state = 0;
                    break;
                case 3:
                    s.menu_screen = 5;
                    break;
                case 6:
                    s.menu_screen = 6;
                    break;
                case 4:
                    s.menu_screen = 7;
                    break;
                case 5:
                    s.menu_screen = 8;
                    break;
                case 2:
                    start_new_game(s, p);
                    break;
                default:
                    break;
            }
        }
        // The continue row works from every page, so a paused game resumes at once.
        if (s.menu_cursor == 1 && s.game_state == 3) s.game_state = 1;
        menu_elapsed = -1;
    }
    return menu_elapsed;
}

void start_new_game(GameSession& s, Platform& p) {
    give_up_paused_game(s, p);
    s.game_state = 1;
    s.level = 0;
    s.spawn_clock = 0;
    s.colour_range = 4;
    s.incoming_limit = 1;
    s.score = 0;
    s.rotation = 1;
    s.turn_cooldown = 0;
    s.rows_this_level = 0;
    s.rows_total = 0;
    s.cleared_flag = 0;
    s.need_spawn = 0;
    s.turn_blocked = 0;
    reset_field(s);
    p.game_started();
}

void run_menu_pass(GameSession& s, Platform& p) {
    p.pass_started();
    std::int32_t menu_elapsed = p.millis() - s.menu_clock;
    p.set_rotation(0);
    draw_background(s, p);

    if (s.menu_cursor < 1) s.menu_cursor = 1;
    if (s.menu_cursor > 7) s.menu_cursor = 7;
    if (s.game_state == 4) s.menu_screen = 11;

    if (s.menu_screen == 11) p.draw_picture(Picture::g_gameover, 380, 250);
    if (s.menu_screen == 12) {
        record_high_score(s, p, menu_elapsed);
        // The game ends with its pages: the game-over page and, for a good score, the name.
        p.game_ended();
    }
    if (s.menu_screen == 5) draw_high_score_page(s, p);
    if (s.menu_screen == 7) {
        draw_options_page(s, p);
        handle_option_keys(s, p);
    }
    if (s.menu_screen == 8) draw_help_page(s, p);
    if (s.menu_screen == 6) draw_credits_page(s, p);

    if (s.menu_cursor < 2 && s.game_state < 3) s.menu_cursor = 2;
    if (s.game_state < 3 || s.game_state == 4) s.game_state = 2;
    if (s.menu_screen == 0) draw_main_menu(s, p);

    p.present();
    p.clear();

    menu_elapsed = handle_menu_keys(s, p, menu_elapsed);
    if (menu_elapsed == -1) s.menu_clock = p.millis();

    // A focus loss while the menu shows has nothing left to pause.
    p.take_focus_loss();
}

void run_menu_loop(GameSession& s, Platform& p) {
    while (s.game_state > 1) run_menu_pass(s, p);
}

}  // namespace tervik
