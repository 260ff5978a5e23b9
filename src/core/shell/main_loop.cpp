// Start-up and the main loop. The order of the steps in a pass is part of the rules: stones are
// drawn before they are matched, matched before new ones come, and so on.
#include "core/shell/main_loop.h"

#include "core/field/draw.h"
#include "core/field/field.h"
#include "core/field/rules.h"
#include "core/shell/shell.h"

namespace tervik {

void show_loading_caption(Platform& p, std::string_view text) {
    p.clear();
    p.draw_text(320, 300, text);
    p.present();
}

void start_up(GameSession& s, Platform& p) {
    p.clear();
    p.present();

    show_loading_caption(p, "loading...graphics");
    for (int i = 0; i < k_picture_count; ++i) p.load_picture(static_cast<Picture>(i));
    show_loading_caption(p, "loading...sounds");
    for (int i = 0; i < k_sound_count; ++i) {
        if (static_cast<Sound>(i) != Sound::music) p.load_sound(static_cast<Sound>(i), false);
    }
    show_loading_caption(p, "loading...music");
    p.load_sound(Sound::music, true);
    show_loading_caption(p, "loading...highscores");
    for (int i = 0; i < k_picture_count; ++i) {
        const auto pic = static_cast<Picture>(i);
        if (picture_info(pic).centre_handle) p.set_centre_handle(pic);
    }

    s.tick_clock = p.millis();
    s.sound_on = 1;
    s.music_on = 1;
    s.turn_cooldown = 0;
    s.rows_this_level = 0;
    s.rows_total = 0;
    s.cleared_flag = 0;
    s.need_spawn = 0;
    s.turn_blocked = 0;

    create_field(s);
    s.score_names = {};
    s.score_values = {};
    load_high_scores(s, p);  // ends the program here if the table is missing
    for (auto& star : s.star_field) star.fields[0] = 0;

    s.music_channel = p.allocate_channel();
    p.play_on_channel(s.music_channel, Sound::music);
    p.set_channel_volume(s.music_channel, 0.5);

    p.set_rotation(0);
    p.clear();
    p.draw_picture(Picture::titel, 400, 300);
    p.present();
    p.clear();
    p.wait_key();

    s.game_state = 2;
    s.menu_cursor = 1;
    s.menu_clock = p.millis();
}

void run_pass(GameSession& s, Platform& p) {
    p.pass_started();
    s.saved_colour = p.colour();
    p.set_rotation(0);
    p.set_colour(k_white);

    draw_background(s, p);

    const std::int32_t elapsed = p.millis() - s.tick_clock;
    if (elapsed > 99) spawn_star(s, p);
    // At most one tick per pass: time spent in the menu is not made up afterwards.
    if (elapsed > 199) {
        s.tick_count += 1;
        s.tick_clock = p.millis();
    }

    apply_level_and_score(s, p);
    if (s.game_state > 1) run_menu_loop(s, p);

    draw_hud(s, p);
    draw_stones(s, p);

    find_ring_matches(s, p);
    find_arm_matches(s, p);
    clear_marked_cells(s, p);

    spawn_stone(s, p);
    count_stones_in_flight(s, p);
    apply_gravity(s, p);
    run_fall_step(s, p);

    handle_turn_keys(s, p);
    hard_drop(s, p);
    check_pause_key(s, p);

    update_turn_cooldown(s, p);
    update_drop_and_fall_clocks(s, p);
    wrap_rotation(s, p);

    advance_burst_animation(s, p);
    update_freeze(s, p);

    p.present();
    p.clear();
}

void run_main_loop(GameSession& s, Platform& p) {
    while (s.game_state > 0) run_pass(s, p);
}

}  // namespace tervik
