// Gamepads read as keys: which button gives which key, the stick's dead zone and hysteresis,
// two-key buttons serving one key per press, and pads plugged in and pulled out through SDL's
// virtual joysticks. On Windows the same pads go through the SDL the game links, with its
// Windows joystick drivers started beside them.
#include "platform/sdl/gamepad.h"

#include <gtest/gtest.h>

#include "platform/sdl/pad_letters.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/platform.h"
#ifndef _WIN32
#include "platform/sdl/virtual_pad.h"
#endif

namespace tervik {
namespace {

constexpr std::array<int, 7> k_codes{key::enter, key::escape, key::space, key::left,
                                     key::up,    key::right,  key::down};

// Pushes a button, or moves an axis to a value.
struct Push {
    const char* name;
    bool is_axis;
    int id;
    int value;
};

PadChange apply(PadKeys& pad, const Push& push) {
    return push.is_axis ? pad.axis(push.id, push.value) : pad.button(push.id, push.value != 0);
}

TEST(PadKeys, EachButtonAndStickDirectionGivesItsKeys) {
    struct Case {
        Push push;
        std::vector<int> keys;
        bool types_enter;
    };
    const std::vector<Case> cases{
        {{"A", false, SDL_CONTROLLER_BUTTON_A, 1}, {key::space, key::enter}, true},
        {{"B", false, SDL_CONTROLLER_BUTTON_B, 1}, {key::escape}, false},
        {{"Start", false, SDL_CONTROLLER_BUTTON_START, 1}, {key::escape, key::enter}, true},
        {{"D-pad up", false, SDL_CONTROLLER_BUTTON_DPAD_UP, 1}, {key::up}, false},
        {{"D-pad down", false, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1}, {key::down}, false},
        {{"D-pad left", false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1}, {key::left}, false},
        {{"D-pad right", false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1}, {key::right}, false},
        {{"stick left", true, SDL_CONTROLLER_AXIS_LEFTX, -32768}, {key::left}, false},
        {{"stick right", true, SDL_CONTROLLER_AXIS_LEFTX, 32767}, {key::right}, false},
        {{"stick up", true, SDL_CONTROLLER_AXIS_LEFTY, -32768}, {key::up}, false},
        {{"stick down", true, SDL_CONTROLLER_AXIS_LEFTY, 32767}, {key::down}, false},
        {{"X", false, SDL_CONTROLLER_BUTTON_X, 1}, {}, false},
        {{"Y", false, SDL_CONTROLLER_BUTTON_Y, 1}, {}, false},
        {{"Back", false, SDL_CONTROLLER_BUTTON_BACK, 1}, {}, false},
        {{"right stick", true, SDL_CONTROLLER_AXIS_RIGHTX, -32768}, {}, false},
        {{"left trigger", true, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767}, {}, false},
    };
    for (const Case& c : cases) {
        // A fresh pad for every key asked, since asking binds a two-key press to that key.
        for (const int code : k_codes) {
            PadKeys pad;
            const PadChange change = apply(pad, c.push);
            const bool expected = std::find(c.keys.begin(), c.keys.end(), code) != c.keys.end();
            EXPECT_EQ(pad.holds(code), expected) << c.push.name << ", key " << code;
            EXPECT_EQ(change.enter, c.types_enter) << c.push.name;
        }
    }
}

TEST(PadKeys, TwoKeyButtonServesTheFirstKeyAskedUntilLetGo) {
    PadKeys pad;
    // Start in play: the pause test asks for Escape; the menu that opens must not see Enter.
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_FALSE(pad.holds(key::space));
    EXPECT_TRUE(pad.holds(key::escape));
    EXPECT_FALSE(pad.holds(key::enter));
    EXPECT_TRUE(pad.holds(key::escape));  // still held: it repeats like a held key
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_FALSE(pad.holds(key::escape));

    // Pressed anew in the menu, it is Enter, and play does not see Escape while it stays down.
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(pad.holds(key::enter));
    EXPECT_FALSE(pad.holds(key::escape));

    // Two buttons giving one key: letting go of one leaves the other's press.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(pad.holds(key::enter));
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(pad.holds(key::enter));
    EXPECT_FALSE(pad.holds(key::space));
}

TEST(PadLetters, PressesWalkTheLettersAndTypeOrErase) {
    using P = PadLetters::Press;
    struct Case {
        std::vector<P> presses;
        std::vector<std::int32_t> typed;
    };
    const std::vector<Case> cases{
        {{P::type, P::type}, {'A', 'A'}},
        {{P::down, P::down, P::type}, {'C'}},
        {{P::up, P::type}, {0xDC}},  // back past the first letter: the group's last, Ü
        {{P::next_group, P::type}, {'a'}},
        {{P::down, P::next_group, P::type}, {'a'}},  // a new group starts at its first letter
        {{P::previous_group, P::type}, {0xE0}},      // back past the first group: the last one
        {{P::next_group, P::next_group, P::down, P::type, P::erase}, {'1', key::backspace}},
    };
    for (const Case& c : cases) {
        PadLetters letters;
        std::vector<std::int32_t> typed;
        for (const P p : c.presses) {
            if (const auto t = letters.press(p)) typed.push_back(*t);
        }
        EXPECT_EQ(typed, c.typed) << "after " << c.presses.size() << " presses";
    }
    // Every letter is one byte of a name as the table stores it, and none is a key the name
    // entry reads otherwise.
    for (const std::string& group : PadLetters::groups()) {
        for (const char ch : group) {
            const auto code = static_cast<unsigned char>(ch);
            EXPECT_GE(code, 32) << group;
            EXPECT_FALSE(code >= 127 && code < 160) << group;
        }
    }
}

TEST(PadKeys, StickHasADeadZoneAndDoesNotChatterAtItsEdge) {
    struct Step {
        int value;
        bool left;
        bool right;
    };
    // One axis moved through a sequence; after each value, which way it counts as pushed.
    const std::vector<Step> steps{
        {0, false, false},      {-15000, false, false},  // inside the dead zone
        {-16500, true, false},                           // past the press point
        {-12000, true, false},   // back inside it, but not yet below the release point
        {-9000, false, false},   // let go
        {-14000, false, false},  // between the two points: only a full push presses again
        {32767, false, true},    // a flick from side to side within one event
        {-32768, true, false},  {9999, false, false},   {-9999, false, false},
    };
    PadKeys pad;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, steps[i].value);
        EXPECT_EQ(pad.holds(key::left), steps[i].left) << "step " << i;
        EXPECT_EQ(pad.holds(key::right), steps[i].right) << "step " << i;
    }

    // A stick trembling across the press point gives one press, not one per tremble.
    PadKeys trembling;
    int presses = 0;
    for (int k = 0; k < 40; ++k) {
        const int value = k % 2 ? k_stick_press + 300 : k_stick_press - 300;
        presses += trembling.axis(SDL_CONTROLLER_AXIS_LEFTY, value).pressed ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(trembling.holds(key::down));
}

TEST(PadKeys, ForgottenPressesCountAgainOnlyWhenPressedAnew) {
    PadKeys pad;
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    pad.forget_presses();
    EXPECT_FALSE(pad.holds(key::left));
    // The stick still leaning the same way is no new press.
    EXPECT_FALSE(pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 31000).pressed);
    EXPECT_FALSE(pad.holds(key::down));

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_TRUE(pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true).pressed);
    EXPECT_TRUE(pad.holds(key::left));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_TRUE(pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000).pressed);
    EXPECT_TRUE(pad.holds(key::down));
}

// SDL with its dummy video driver and its virtual joysticks, which SDL maps as controllers
// with buttons and axes in its own order.
class SdlPads : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        gamepads.stop();
        SDL_Quit();
    }

    static int attach() {
        return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
    }

    // Hands every pending event to the pads, as the game's event pump does; returns the presses.
    int pump() {
        SDL_PumpEvents();
        SDL_Event event;
        int presses = 0;
        while (SDL_PollEvent(&event)) presses += gamepads.handle_event(event).pressed ? 1 : 0;
        return presses;
    }

    Gamepads gamepads;
};

TEST_F(SdlPads, PadPluggedInBeforeStartIsOpened) {
    const int index = attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    gamepads.start();
    pump();
    ASSERT_EQ(gamepads.count(), 1u);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    EXPECT_EQ(pump(), 1);
    EXPECT_TRUE(gamepads.holds(key::escape));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0);
    pump();
    EXPECT_FALSE(gamepads.holds(key::escape));
    SDL_JoystickClose(stick);
}

TEST_F(SdlPads, PlugAndPullOutDuringPlay) {
    gamepads.start();
    pump();
    EXPECT_EQ(gamepads.count(), 0u);

    const int index = attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    pump();
    ASSERT_EQ(gamepads.count(), 1u);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(pump(), 2);
    EXPECT_TRUE(gamepads.holds(key::right));
    EXPECT_TRUE(gamepads.holds(key::space));

    // Pulled out while held: no release ever comes, so the keys must go with the pad.
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(gamepads.count(), 0u);
    EXPECT_FALSE(gamepads.holds(key::right));
    EXPECT_FALSE(gamepads.holds(key::space));

    // Plugged in again, it starts from nothing and works.
    const int again = attach();
    ASSERT_GE(again, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(again);
    pump();
    ASSERT_EQ(gamepads.count(), 1u);
    EXPECT_FALSE(gamepads.holds(key::right));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    pump();
    EXPECT_TRUE(gamepads.holds(key::left));
    SDL_JoystickClose(stick);
}

TEST_F(SdlPads, TwoPadsHoldTheirKeysApart) {
    gamepads.start();
    const int first = attach();
    const int second = attach();
    ASSERT_GE(second, 0) << SDL_GetError();
    SDL_Joystick* one = SDL_JoystickOpen(first);
    SDL_Joystick* two = SDL_JoystickOpen(second);
    pump();
    ASSERT_EQ(gamepads.count(), 2u);
    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    pump();
    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    pump();
    EXPECT_TRUE(gamepads.holds(key::up));  // the second pad still holds it
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    pump();
    EXPECT_FALSE(gamepads.holds(key::up));
    SDL_JoystickClose(one);
    SDL_JoystickClose(two);
}

#ifndef _WIN32
// The test pad of Linux's end-to-end runs: only a FIFO opens it, and its lines set buttons and
// axes and nothing else.
TEST_F(SdlPads, TestPadTakesOnlyAFifoAndWellFormedLines) {
    gamepads.start();
    char dir_template[] = "/tmp/tervik-pad-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string file = dir + "/plain";
    const std::string fifo = dir + "/fifo";
    std::fclose(std::fopen(file.c_str(), "w"));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    {
        VirtualPad refused;
        setenv("TERVIK_TEST_VIRTUAL_PAD", file.c_str(), 1);
        refused.open_from_environment();
        EXPECT_FALSE(refused.active());
        pump();
        EXPECT_EQ(gamepads.count(), 0u);
    }

    VirtualPad pad;
    setenv("TERVIK_TEST_VIRTUAL_PAD", fifo.c_str(), 1);
    pad.open_from_environment();
    unsetenv("TERVIK_TEST_VIRTUAL_PAD");
    ASSERT_TRUE(pad.active());
    pump();
    ASSERT_EQ(gamepads.count(), 1u);

    FILE* writer = std::fopen(fifo.c_str(), "w");
    ASSERT_NE(writer, nullptr);
    // Malformed lines first: none of them may press anything.
    std::fputs("a 2\nbogus 1\na 1x\nleftx 40000\nleftx\n a 1\na 1 -5\na 1 x\nstart 1", writer);
    std::fflush(writer);
    pad.feed();
    EXPECT_EQ(pump(), 0);
    // The unfinished "start 1" waits for its line end.
    std::fputs("\nleftx -30000\n", writer);
    std::fflush(writer);
    pad.feed();
    EXPECT_EQ(pump(), 2);
    EXPECT_TRUE(gamepads.holds(key::enter));
    EXPECT_TRUE(gamepads.holds(key::left));

    // A timed press lets go by itself.
    std::fputs("b 1 50\n", writer);
    std::fflush(writer);
    pad.feed();
    pump();
    EXPECT_TRUE(gamepads.holds(key::escape));
    SDL_Delay(80);
    pad.feed();
    pump();
    EXPECT_FALSE(gamepads.holds(key::escape));

    std::fputs("unplug\n", writer);
    std::fflush(writer);
    pad.feed();
    pump();
    EXPECT_EQ(gamepads.count(), 0u);
    std::fputs("plug\n", writer);
    std::fflush(writer);
    pad.feed();
    pump();
    EXPECT_EQ(gamepads.count(), 1u);
    std::fputs("dpdown 1\n", writer);
    std::fflush(writer);
    pad.feed();
    pump();
    EXPECT_TRUE(gamepads.holds(key::down));

    std::fclose(writer);
    pad.close();
    unlink(fifo.c_str());
    unlink(file.c_str());
    rmdir(dir.c_str());
}
#endif

}  // namespace
}  // namespace tervik
