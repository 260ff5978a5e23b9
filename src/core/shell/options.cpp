// The options page: sound effects, music and background, switched with Left and Right.
#include "core/shell/shell.h"

namespace tervik {

void draw_options_page(GameSession& s, Platform& p) {
    p.draw_picture(Picture::g_optionen, 400, 80);

    // A switch shows its state only while the cursor is on its row.
    Picture sound_row = Picture::sound;
    if (s.options_cursor == 1) sound_row = s.sound_on == 1 ? Picture::soundan : Picture::soundaus;
    p.draw_picture(sound_row, 350, 250);

    Picture music_row = Picture::music;
    if (s.options_cursor == 2) music_row = s.music_on == 1 ? Picture::musican : Picture::musicaus;
    p.draw_picture(music_row, 350, 300);

    p.draw_picture(Picture::hintergrund, 350, 360);

    Picture numeral = Picture::digit2_lit;
    if (s.background_choice == 1 && s.options_cursor != 3) {
        numeral = Picture::digit1;
    } else if (s.background_choice == 2 && s.options_cursor != 3) {
        numeral = Picture::digit2;
    } else if (s.background_choice == 1 && s.options_cursor == 3) {
        numeral = Picture::digit1_lit;
    }
    p.draw_picture(numeral, 650, 360);
}

void handle_option_keys(GameSession& s, Platform& p) {
    // Keys set rather than toggle, so holding one needs no debounce; with both held Left wins.
    const bool right = p.key_down(key::right);
    const bool left = p.key_down(key::left);
    if (right && s.options_cursor == 1) s.sound_on = 0;
    if (left && s.options_cursor == 1) s.sound_on = 1;
    if (right && s.options_cursor == 2) s.music_on = 0;
    if (left && s.options_cursor == 2) s.music_on = 1;
    if (right && s.options_cursor == 3) s.background_choice = 2;
    if (left && s.options_cursor == 3) s.background_choice = 1;
}

void apply_music_volume(GameSession& s, Platform& p) {
    // The music keeps looping while muted, so it comes back at its current place.
    p.set_channel_volume(s.music_channel, s.music_on == 1 ? 0.5 : 0.0);
}

}  // namespace tervik
