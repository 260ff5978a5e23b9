// Metallic lettering: a font outline rasterised by ImageMagick, shaded here.
#pragma once

#include <string>
#include <vector>

#include "image.hpp"

enum class Finish {
    Silver,  // captions, title
    Orange,  // highlighted captions
    Paint,   // dark painted labels on the light metal panel
};

struct TextRun {
    std::string text;
    float x = 0;  // left edge of the ink, in output pixels
    Finish finish = Finish::Silver;
};

struct LetterStyle {
    float cap = 20;         // cap height in output pixels
    float top = 5;          // y of the cap line in output pixels
    float outline = 1.4f;   // dark rim around the ink, output pixels
    float bevel = 1.1f;     // width of the rounded edge, output pixels
    float tracking = 0.06f; // extra space between letters, in cap heights
};

void set_letter_font(const std::string& font_file);
const std::string& letter_font();

// Width of the ink of `text` in output pixels at the given style.
float text_width(const std::string& text, const LetterStyle& st);

// Shrinks the style's cap height, if needed, so `text` is at most max_width wide; the cap line
// moves down by half the shrink so the lettering keeps its vertical centre.
void fit_width(const std::string& text, LetterStyle& st, float max_width);

// Moves the style's cap line down, and if need be shrinks the capitals, so that the accents of
// every one of `texts` stay inside a picture `h` pixels high with their rim. Text without accents
// keeps the style as it is.
void fit_accents(const std::vector<std::string>& texts, LetterStyle& st, float h);

// Renders lettering onto `canvas` (pure black where there is no ink or outline). The runs
// share the style's cap line; each keeps its own finish.
void draw_lettering(Image& canvas, const std::vector<TextRun>& runs, const LetterStyle& st);

// Convenience: a single run in a fresh w x h black picture, left-aligned at x or centred if x < 0.
Image caption(int w, int h, const std::string& text, Finish finish, const LetterStyle& st, float x = -1);
