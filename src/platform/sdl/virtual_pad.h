// Test-only: a pad inside the game that a script plays through a FIFO, since a virtual pad made
// by another process is invisible to us and a sandbox has no uinput.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/test_fifo.h"

namespace tervik {

// TERVIK_TEST_VIRTUAL_PAD names a FIFO. Each line written to it is one of
//   plug | unplug | BUTTON 0|1 [MS] | AXIS VALUE [MS]
// with SDL's names for buttons and axes ("a", "start", "dpleft", "leftx" ...); with MS the
// button or axis goes back to 0 after that many milliseconds. The pad starts plugged in. Anything
// else is ignored: the FIFO can set a pad's buttons and nothing more, and a path that is not a FIFO
// is refused.
class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Needs the game controller subsystem; does nothing unless the variable is set.
    void open_from_environment();
    bool active() const { return fifo_.is_open(); }
    // Applies the complete lines written so far; SDL turns them into events at its next pump.
    void feed();
    // One line, as the FIFO gives it.
    void apply(std::string_view line);
    void close();

private:
    void plug();
    void unplug();
    void release_due();

    struct Setting {
        bool is_axis;
        int id;
        Uint64 due;
    };
    std::vector<Setting> timed_;

    TestFifo fifo_;
    std::string pending_;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace tervik
