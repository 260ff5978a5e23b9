// The letters a gamepad can type, and walking through them.
#include "platform/sdl/pad_letters.h"

#include "core/platform.h"

namespace tervik {

const std::vector<std::string>& PadLetters::groups() {
    // Latin-1: capitals, small letters, digits and marks, then the accented letters French and
    // Italian names need, last so that the common ones are few presses away.
    static const std::vector<std::string> table{
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xD6\xDC",
        "abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC\xDF",
        "0123456789",
        " .-_'!?&",
        "\xC0\xC2\xC7\xC8\xC9\xCA\xCB\xCC\xCE\xCF\xD2\xD4\xD9\xDB",
        "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEC\xEE\xEF\xF2\xF4\xF9\xFB",
    };
    return table;
}

unsigned char PadLetters::shown() const {
    return static_cast<unsigned char>(groups()[group_][index_]);
}

std::optional<std::int32_t> PadLetters::press(Press p) {
    const auto& all = groups();
    const std::size_t size = all[group_].size();
    switch (p) {
        case Press::up:  // up goes back through the letters, as a list scrolls
            index_ = (index_ + size - 1) % size;
            return std::nullopt;
        case Press::down:
            index_ = (index_ + 1) % size;
            return std::nullopt;
        case Press::previous_group:
            group_ = (group_ + all.size() - 1) % all.size();
            index_ = 0;
            return std::nullopt;
        case Press::next_group:
            group_ = (group_ + 1) % all.size();
            index_ = 0;
            return std::nullopt;
        case Press::type:
            return static_cast<std::int32_t>(shown());
        case Press::erase:
            return key::backspace;
    }
    return std::nullopt;
}

}  // namespace tervik
