/*
 * Checks the options, help and credits pages by what they draw, the keys that change the settings,
 * and the line reader. The page tests call the draw functions directly and compare the recorded
 * draws by index, so the order of drawing is part of what they fix. The settings are tested first
 * through handle_option_keys alone, without clock or menu, and then through whole menu passes,
 * where the music volume follows music_on only on leaving the page.
 */
#include <gtest/gtest.h>

#include "core/line_io.h"
#include "core/shell/shell.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;

class OptionsTest : public SessionTest {
protected:
    void SetUp() override { boot(); }
    // Draws one options page outside any menu pass and returns its pictures with their positions
    // in drawing order. Clearing first keeps earlier frames out of the result.
    std::vector<std::pair<Picture, std::pair<std::int32_t, std::int32_t>>> page() {
        p.draws.clear();
        draw_options_page(s, p);
        std::vector<std::pair<Picture, std::pair<std::int32_t, std::int32_t>>> out;
        for (const DrawCall& d : p.draws) out.push_back({d.picture, {d.x, d.y}});
        return out;
    }
};

TEST_F(OptionsTest, PicturesFollowTheCursorAndTheSettings) {
    struct Case {
        std::int32_t cursor, sound, music, background;
        Picture sound_row, music_row, numeral;
    };
    // Only the selected row shows its state: sound on gives soundan at cursor 1 but plain sound at
    // cursors 2 and 3. The numeral is lit at cursor 3; background 3 is expected as digit2_lit from
    // row 2 as well as row 3.
    const Case cases[] = {
        {1, 1, 1, 1, Picture::soundan, Picture::music, Picture::digit1},  // first visit
        {1, 0, 1, 2, Picture::soundaus, Picture::music, Picture::digit2},
        {2, 0, 1, 1, Picture::sound, Picture::musican, Picture::digit1},
        {2, 1, 0, 3, Picture::sound, Picture::musicaus, Picture::digit2_lit},
        {3, 1, 0, 1, Picture::sound, Picture::music, Picture::digit1_lit},
        {3, 1, 1, 2, Picture::sound, Picture::music, Picture::digit2_lit},
        {3, 1, 1, 3, Picture::sound, Picture::music, Picture::digit2_lit},
    };
    for (const Case& c : cases) {
        s.options_cursor = c.cursor;
        s.sound_on = c.sound;
        s.music_on = c.music;
        s.background_choice = c.background;
        const auto got = page();
        // Positions are the same in every case; only the two setting rows and the numeral change
        // their picture.
        const decltype(got) expected{{Picture::g_optionen, {400, 80}},
                                     {c.sound_row, {350, 250}},
                                     {c.music_row, {350, 300}},
                                     {Picture::hintergrund, {350, 360}},
                                     {c.numeral, {650, 360}}};
        EXPECT_EQ(got, expected) << "cursor " << c.cursor << " background " << c.background;
    }
}

TEST_F(OptionsTest, LeftAndRightSetTheSelectedRowWithLeftWinning) {
    struct Case {
        std::int32_t cursor;
        bool left, right;
        std::int32_t sound, music, background;
    };
    // Left gives 1 in every row; Right gives 0 for sound and music but 2 for the background. With
    // both held the result is that of Left.
    const Case cases[] = {
        {1, false, true, 0, 1, 1}, {1, true, false, 1, 1, 1}, {1, true, true, 1, 1, 1},
        {2, false, true, 1, 0, 1}, {3, false, true, 1, 1, 2}, {3, true, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        s.sound_on = 1;
        s.music_on = 1;
        s.background_choice = 1;
        s.options_cursor = c.cursor;
        // Keys held for the previous case would otherwise still act in this one.
        p.held.clear();
        if (c.left) p.hold(key::left);
        if (c.right) p.hold(key::right);
        // Two calls tell an assignment from a toggle: Right on row 1 must leave sound at 0, while
        // a toggle would be back at 1.
        handle_option_keys(s, p);
        handle_option_keys(s, p);  // held keys repeat the same assignment
        EXPECT_EQ(s.sound_on, c.sound);
        EXPECT_EQ(s.music_on, c.music);
        EXPECT_EQ(s.background_choice, c.background);
    }
}

TEST_F(OptionsTest, MusicFallsSilentOnlyWhenEnterLeavesThePage) {
    s.menu_screen = 7;
    s.options_cursor = 2;
    s.menu_clock = p.now - 1000;
    p.hold(key::right);
    // Ten passes with Right held give the volume every chance to change too early; only music_on
    // may.
    for (int i = 0; i < 10; ++i) run_menu_pass(s, p);
    EXPECT_EQ(s.music_on, 0);
    EXPECT_EQ(p.channel_volume[s.music_channel], 0.5) << "still audible on the page";
    p.release(key::right);
    s.options_cursor = 1;
    p.hold(key::right);  // and switch the effects off
    run_menu_pass(s, p);
    p.release(key::right);
    // Taken after the effects were switched off and before Enter, so only a sound made by leaving
    // the page could raise the count.
    const auto effects_before = p.played_effects().size();
    p.now += 300;
    p.hold(key::enter);
    run_menu_pass(s, p);
    EXPECT_EQ(s.menu_screen, 0);
    EXPECT_EQ(p.channel_volume[s.music_channel], 0.0);
    EXPECT_EQ(p.played_effects().size(), effects_before) << "no menu sound with effects off";
}

// Without a SetUp of its own, so each test boots the session itself.
class TextPageTest : public SessionTest {};

TEST_F(TextPageTest, HelpPageDrawsEveryLineFrom100In20PixelSteps) {
    boot();
    p.draws.clear();
    draw_help_page(s, p);
    // One heading and 21 text lines. The check must stop the test on failure, since the indexes
    // below reach 21.
    ASSERT_EQ(p.draws.size(), 22u);
    EXPECT_EQ(p.draws[0].picture, Picture::g_help);
    EXPECT_EQ(p.draws[0].x, 440);
    EXPECT_EQ(p.draws[0].y, 80);
    for (int i = 1; i <= 21; ++i) {
        EXPECT_EQ(p.draws[i].x, 250);
        EXPECT_EQ(p.draws[i].y, 80 + 20 * i);
    }
    EXPECT_EQ(p.draws[1].text, "");
    EXPECT_EQ(p.draws[4].text, "Aus acht Richtungen fallen Steine auf das Oktogon in der Mitte.");
    EXPECT_EQ(p.draws[4].y, 160);
    EXPECT_EQ(p.draws[6].text, "einander, so verschwinden diese. Das Spiel ist verloren, wenn ");
    EXPECT_EQ(p.draws[21].text, "ESCAPE = Pause/Spielabbruch");
    EXPECT_EQ(p.draws[21].y, 500);
    // Read anew each time: a second frame draws the same.
    const auto first = p.draws;
    p.draws.clear();
    draw_help_page(s, p);
    ASSERT_EQ(p.draws.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(p.draws[i].text, first[i].text);
}

TEST_F(TextPageTest, CreditsPageDrawsHeadingLogoAndFourLines) {
    boot();
    p.draws.clear();
    draw_credits_page(s, p);
    // Heading, logo and four text lines, so the text starts at index 2.
    ASSERT_EQ(p.draws.size(), 6u);
    EXPECT_EQ(p.draws[0].picture, Picture::g_credits);
    EXPECT_EQ(p.draws[0].y, 100);
    EXPECT_EQ(p.draws[1].picture, Picture::logo);
    EXPECT_EQ(p.draws[1].x, 360);
    EXPECT_EQ(p.draws[1].y, 140);
    EXPECT_EQ(p.draws[2].text, "TERVIK V.0.5");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.draws[2 + i].x, 400);
        // Gives 350, 400, 450 and 500.
        EXPECT_EQ(p.draws[2 + i].y, 350 + 50 * i);
        EXPECT_LE(p.draws[2 + i].text.size(), 50u) << "fits right of x = 400";
    }
}

TEST(LineReader, SplitsLikeTheGameFilesAreWritten) {
    // The length is given because the zero byte inside would otherwise end the view after "b". 13
    // also takes in the literal's closing zero: like a line feed, a zero byte ends a line, so "b"
    // and "c" come apart, and the last one ends "last" without adding an empty line. The carriage
    // return after "a" is dropped.
    LineReader r(std::string_view("a\r\nb\0c\n\nlast", 13));
    std::vector<std::string> lines;
    while (!r.at_end()) lines.push_back(r.read_line());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "last"}));
    LineReader empty("");
    EXPECT_TRUE(empty.at_end());
    // Reading past the end gives an empty line, so callers have to ask at_end() to tell it from a
    // blank one.
    EXPECT_EQ(empty.read_line(), "");
}

}  // namespace
}  // namespace tervik
