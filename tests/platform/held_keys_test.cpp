// Keys as the rules read them across passes: held keys, quick taps that fall between two looks,
// and presses that must never act twice.
#include "platform/sdl/held_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervik {
namespace {

// A script of one key's life: 'd' pressed, 'u' let go, 'l' the rules read it (the answer is
// recorded), '|' a pass ends (the platform marks it before it reads the events that arrived
// during the frame), 'c' keys cleared.
std::string play(const std::string& script) {
    HeldKeys<2> keys;
    std::string seen;
    for (const char step : script) {
        switch (step) {
            case 'd':
                keys.press(1);
                break;
            case 'u':
                keys.release(1);
                break;
            case 'l':
                keys.looked();
                seen += keys.holds(1) ? 'H' : '-';
                EXPECT_FALSE(keys.holds(0)) << script << ": the other key";
                break;
            case '|':
                keys.pass_ended();
                break;
            case 'c':
                keys.clear();
                break;
            default:
                ADD_FAILURE() << "bad script step " << step;
        }
    }
    return seen;
}

TEST(HeldKeys, ReadAcrossPasses) {
    struct Case {
        const char* what;
        const char* script;
        const char* seen;
    };
    const std::vector<Case> cases{
        {"held over three passes, then let go", "dl|l|l|ul|l", "HHH--"},
        {"read twice in one pass", "dll|ul", "HH-"},
        {"a tap between two reads shows for one pass", "l|dul|l|l", "-H--"},
        {"a tap read several times in its pass", "dulll|l", "HHH-"},
        {"a tap as the pass ends shows in the next", "l|dul|l", "-H-"},
        {"a tap the rules never read in its pass is gone", "du|l", "-"},
        {"a press seen held does not come back after its release", "dl|u|l", "H-"},
        {"seen held, let go and tapped again: two presses", "dl|udul|l", "HH-"},
        {"cleared while held: not held until pressed anew", "dl|c|l|ul", "H--"},
        {"a tap cleared before it was read", "duc|l", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.script), c.seen) << c.what << ": " << c.script;
}

}  // namespace
}  // namespace tervik
