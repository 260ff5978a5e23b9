// Typing a name with a gamepad: the D-pad walks through the letters a name may hold, the
// shoulder buttons jump between their groups, A types the letter shown and B takes the last one
// back. Plain state, no SDL: the platform feeds it the pad's presses while a name is entered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervik {

class PadLetters {
public:
    enum class Press { up, down, previous_group, next_group, type, erase };

    // What the press types (a Latin-1 code, or Backspace), if anything.
    std::optional<std::int32_t> press(Press p);
    // The letter A would type now.
    unsigned char shown() const;
    // Back to the first letter, for the next name.
    void reset() { group_ = 0, index_ = 0; }

    // The groups, each a string of Latin-1 codes: one byte a character, as the table stores it.
    static const std::vector<std::string>& groups();

private:
    std::size_t group_ = 0;
    std::size_t index_ = 0;
};

}  // namespace tervik
