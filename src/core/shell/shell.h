// The game shell around the play field: menu pages, options, high scores, text pages and the
// backgrounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/game_session.h"

namespace tervik {

// Menu.
void run_menu_loop(GameSession& s, Platform& p);
void run_menu_pass(GameSession& s, Platform& p);
void draw_main_menu(GameSession& s, Platform& p);
std::int32_t handle_menu_keys(GameSession& s, Platform& p, std::int32_t menu_elapsed);
void start_new_game(GameSession& s, Platform& p);

// Options.
void draw_options_page(GameSession& s, Platform& p);
void handle_option_keys(GameSession& s, Platform& p);
void apply_music_volume(GameSession& s, Platform& p);

// High scores.
inline constexpr std::string_view k_high_score_file = "high.dat";
inline constexpr std::size_t k_high_score_lines = 20;  // a score line and a name line per entry
void load_high_scores(GameSession& s, Platform& p);
std::int32_t parse_score_line(std::string_view line);
void record_high_score(GameSession& s, Platform& p, std::int32_t& menu_elapsed);
// Types straight into `typed_name`, so that a quit in the middle leaves what was typed there.
void enter_name(GameSession& s, Platform& p, std::int32_t menu_elapsed, std::string& typed_name);
void save_high_scores(GameSession& s, Platform& p);
std::string high_score_file_bytes(const GameSession& s);
// The table a save leaves where another copy of the game may have saved since this one read it
// (two browser tabs): `stored` is the file as it is now, `base` as this copy last read or wrote
// it, `mine` what this copy saves. Unchanged by others, the file becomes `mine` exactly. Else the
// entries `mine` gained over `base` join the stored ones and the ten best stay, a new entry above
// stored ones of equal score as in the game; an entry the stored table already gained since
// `base` (this very save, finished once before) is not added twice. Lines past the table in
// `stored` are kept, as a save keeps them.
std::string merge_high_score_tables(std::string_view stored, std::string_view base,
                                    std::string_view mine);
void draw_high_score_page(GameSession& s, Platform& p);

// Help and credits.
void draw_text_resource(Platform& p, std::string_view path, std::int32_t x, std::int32_t y,
                        std::int32_t step);
void draw_help_page(GameSession& s, Platform& p);
void draw_credits_page(GameSession& s, Platform& p);

// Backgrounds and the star table.
void draw_background(GameSession& s, Platform& p);
void spawn_star(GameSession& s, Platform& p);

}  // namespace tervik
