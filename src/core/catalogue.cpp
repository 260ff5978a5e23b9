// Where each picture and sound lives among the embedded files, and which pictures are centred.
#include <array>

#include "core/platform.h"

namespace tervik {

namespace {
// Turns a Picture or Sound into its embedded path by using the enumerator's value as an index into
// a constant table. The order of entries is therefore the contract: "dat/titel.jpg" sits at index
// 14, so Picture::titel must have the value 14, and an entry put in the middle shifts all those
// after it.
constexpr std::array<PictureInfo, k_picture_count> k_pictures{{
    {"dat/mitte.png", true},          {"dat/back.jpg", true},
    {"dat/blue.jpg", true},           {"dat/yellow.jpg", true},
    {"dat/green.jpg", true},          {"dat/red.jpg", true},
    {"dat/bluegreen.jpg", true},      {"dat/white.jpg", true},
    {"dat/lila.jpg", true},           {"dat/orange.jpg", true},
    {"dat/black.jpg", true},          {"dat/bunt.jpg", true},
    {"dat/dynamite1.jpg", true},      {"dat/dynamite2.jpg", true},
    {"dat/titel.jpg", true},          {"dat/aufbau1.jpg", true},
    {"dat/aufbau2.jpg", true},        {"dat/nomove.jpg", true},
    {"dat/explode.jpg", true},        {"dat/logo.png", false},
    {"dat/g_neues_spiel.png", false}, {"dat/g_highscore.png", false},
    {"dat/g_optionen.png", false},    {"dat/g_credits.png", false},
    {"dat/g_ende.png", false},        {"dat/g_weiterspielen.png", false},
    {"dat/g_help.png", false},        {"dat/g_help2.png", false},
    {"dat/soundan.png", false},       {"dat/sound.png", false},
    {"dat/soundaus.png", false},      {"dat/g_gameover.png", false},
    {"dat/g_neues_spiel2.png", false}, {"dat/g_highscore2.png", false},
    {"dat/g_optionen2.png", false},   {"dat/g_credits2.png", false},
    {"dat/g_ende2.png", false},       {"dat/g_weiterspielen2.png", false},
    {"dat/blink.jpg", true},          {"dat/anim1.jpg", true},
    {"dat/anim2.jpg", true},          {"dat/anim3.jpg", true},
    {"dat/anim4.jpg", true},          {"dat/music.png", false},
    {"dat/musican.png", false},       {"dat/musicaus.png", false},
    {"dat/hintergrund.png", false},   {"dat/back4.jpg", true},
    {"dat/back3.jpg", true},          {"dat/12.jpg", false},
    {"dat/22.jpg", false},            {"dat/1.jpg", false},
    {"dat/2.jpg", false},
}};

// In the order of Sound's values, with "dat/blocdown.ogg" at index 2. Too many entries fail to
// compile, but one too few compiles and leaves an empty path at the end.
constexpr std::array<std::string_view, k_sound_count> k_sounds{
    "dat/nomove.ogg", "dat/rowclear.ogg", "dat/blocdown.ogg",
    "dat/turn.ogg",   "dat/menu.ogg",     "dat/tervik.ogg",
};
}  // namespace

// at() throws std::out_of_range for a value past the table. The reference is to static storage, so
// callers may keep it.
const PictureInfo& picture_info(Picture p) { return k_pictures.at(static_cast<std::size_t>(p)); }

// The view points into a string literal, so it stays valid after the call.
std::string_view sound_path(Sound s) { return k_sounds.at(static_cast<std::size_t>(s)); }

}  // namespace tervik
