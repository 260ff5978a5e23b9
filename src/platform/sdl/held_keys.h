// The game's keys as the rules read them: held down or not, asked once or more each pass.
#pragma once

#include <array>
#include <cstddef>

namespace tervik {

// A key is held from its press to its release. The rules only look between frames, so a quick
// tap on a slow frame (pressed and let go before they looked at the keyboard at all) would be
// lost; such a tap reads as held for the one pass after it, and then is gone. A key the rules saw
// held is never shown again after its release, so no press acts twice.
template <std::size_t Count>
class HeldKeys {
public:
    void press(std::size_t key) {
        held_[key] = true;
        unseen_[key] = true;
    }
    void release(std::size_t key) {
        held_[key] = false;
        if (unseen_[key]) tapped_[key] = true;
        unseen_[key] = false;
    }
    // The rules are reading the keyboard: whatever is held now, they have seen.
    void looked() { unseen_.fill(false); }
    bool holds(std::size_t key) const { return held_[key] || tapped_[key]; }
    // The pass that could read a tap is over.
    void pass_ended() { tapped_.fill(false); }
    // Focus lost or keys flushed: nothing is held until pressed anew.
    void clear() {
        held_.fill(false);
        unseen_.fill(false);
        tapped_.fill(false);
    }

private:
    std::array<bool, Count> held_{};
    std::array<bool, Count> unseen_{};
    std::array<bool, Count> tapped_{};
};

}  // namespace tervik
