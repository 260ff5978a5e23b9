// Test-only virtual pad fed through a FIFO; see virtual_pad.h.
#include "platform/sdl/virtual_pad.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tervik {

VirtualPad::~VirtualPad() {
    close();
}

void VirtualPad::open_from_environment() {
    const char* path = std::getenv("TERVIK_TEST_VIRTUAL_PAD");
    if (!path || !*path) return;
    if (!fifo_.open(path)) {
        std::fprintf(stderr, "tervik: TERVIK_TEST_VIRTUAL_PAD names no FIFO that opens; ignored\n");
        return;
    }
    plug();
}

void VirtualPad::close() {
    unplug();
    fifo_.close();
}

void VirtualPad::plug() {
    if (joystick_) return;
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return;
    // SDL maps a virtual controller's buttons and axes in its own order, so SDL's button and
    // axis numbers address them directly.
    joystick_ = SDL_JoystickOpen(index);
}

void VirtualPad::unplug() {
    timed_.clear();
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

void VirtualPad::feed() {
    if (!fifo_.is_open()) return;
    fifo_.read_available(pending_);
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
        apply(std::string_view(pending_).substr(start, end - start));
    }
    pending_.erase(0, start);
    release_due();
    // A writer that never ends its line cannot make us hoard memory.
    if (pending_.size() > 1024) pending_.clear();
}

namespace {

// The number that a whole field holds, or nothing.
std::optional<int> number_of(std::string_view field) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

}  // namespace

void VirtualPad::apply(std::string_view line) {
    if (line == "plug") return plug();
    if (line == "unplug") return unplug();
    // NAME VALUE [MILLISECONDS]
    const std::size_t space = line.find(' ');
    if (!joystick_ || space == std::string_view::npos || space > 32) return;
    const std::string name(line.substr(0, space));
    std::string_view rest = line.substr(space + 1);
    std::optional<int> hold = 0;
    if (const std::size_t second = rest.find(' '); second != std::string_view::npos) {
        hold = number_of(rest.substr(second + 1));
        rest = rest.substr(0, second);
    }
    const std::optional<int> value = number_of(rest);
    if (!value || !hold || *hold < 0 || *hold > 10000) return;

    Setting setting{};
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID && (*value == 0 || *value == 1)) {
        setting = {false, button, 0};
        SDL_JoystickSetVirtualButton(joystick_, button, static_cast<Uint8>(*value));
    } else if (axis != SDL_CONTROLLER_AXIS_INVALID && *value >= -32768 && *value <= 32767) {
        setting = {true, axis, 0};
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(*value));
    } else {
        return;
    }
    // A timed press is let go by the game's clock, so a busy machine that wakes the script late
    // cannot stretch it.
    if (*hold > 0) {
        setting.due = SDL_GetTicks64() + static_cast<Uint64>(*hold);
        timed_.push_back(setting);
    }
}

void VirtualPad::release_due() {
    const Uint64 now = SDL_GetTicks64();
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        if (joystick_ && it->is_axis) SDL_JoystickSetVirtualAxis(joystick_, it->id, 0);
        if (joystick_ && !it->is_axis) SDL_JoystickSetVirtualButton(joystick_, it->id, 0);
        it = timed_.erase(it);
    }
}

}  // namespace tervik
