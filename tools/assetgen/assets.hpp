// Entry points of the generator, one per family of assets, and painters they share.
#pragma once

#include <map>
#include <string>

#include "image.hpp"
#include "platform/language/translatable.h"

// Every writer takes the directory it writes into (dat/ or data/) and returns nothing;
// failures throw std::runtime_error.
void make_pictures(const std::string& dat);
void make_backgrounds(const std::string& dat);
void make_effects(const std::string& dat);
void make_music(const std::string& dat);
void make_texts(const std::string& dat, const std::string& data);

using tervik::translatable;

// The language being made: its PO entries (msgid to msgstr, UTF-8), none for German. tr() gives a
// German text in that language, the German itself where the catalogue has no translation.
void set_translations(const std::map<std::string, std::string>& entries);
std::string tr(const std::string& german);

// What each language has its own variant of, written into dat/lang/LANG/.
void make_captions(const std::string& dat);
void make_language_texts(const std::string& dat);

// Face colours of the ordinary stones, shared by the stones, the title block and the panel.
Rgb stone_colour(int code);  // 1..9

// A bevelled stone of `size` pixels with the given face colour, drawn at (x0, y0) into img.
void paint_stone(Image& img, float x0, float y0, float size, Rgb face);

// The game's emblem: a 2 x 2 block of blue, green, red and yellow stones, `size` pixels wide.
void paint_block_of_four(Image& img, float x0, float y0, float size);

// Writes a JPEG and reports how the decoded file deviates from black where black was meant.
void save_checked_jpeg(const Image& img, const std::string& path, int quality);

extern int g_jpeg_quality_small;  // stones, burst frames, thumbnails
extern int g_jpeg_quality_large;  // title and backgrounds
