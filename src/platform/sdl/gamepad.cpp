// Gamepads: the mapping of buttons and the left stick to key codes, and the pads plugged in.
#include "platform/sdl/gamepad.h"

#include <algorithm>
#include <cstdio>

#include "core/platform.h"
#include "platform/language/messages.h"

namespace tervik {

const std::vector<PadSource>& PadKeys::sources() {
    // The menu reads Up, Down, Left, Right and Enter, play reads Left, Right, Space and Escape:
    // A and Start each serve one key of either.
    static const std::vector<PadSource> table{
        {false, SDL_CONTROLLER_BUTTON_A, 0, {key::space, key::enter}},
        {false, SDL_CONTROLLER_BUTTON_B, 0, {key::escape, 0}},
        {false, SDL_CONTROLLER_BUTTON_START, 0, {key::escape, key::enter}},
        {false, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, {key::up, 0}},
        {false, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, {key::down, 0}},
        {false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, {key::left, 0}},
        {false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, {key::right, 0}},
        {true, SDL_CONTROLLER_AXIS_LEFTX, -1, {key::left, 0}},
        {true, SDL_CONTROLLER_AXIS_LEFTX, +1, {key::right, 0}},
        // SDL's stick axes grow downwards.
        {true, SDL_CONTROLLER_AXIS_LEFTY, -1, {key::up, 0}},
        {true, SDL_CONTROLLER_AXIS_LEFTY, +1, {key::down, 0}},
    };
    return table;
}

PadChange PadKeys::set(std::size_t source, bool down) {
    State& state = states_[source];
    PadChange change;
    if (down && !state.down) {
        state.held = true;
        state.serving = 0;
        const auto& codes = sources()[source].codes;
        change.pressed = true;
        change.enter = codes[0] == key::enter || codes[1] == key::enter;
    }
    if (!down) state.held = false;
    state.down = down;
    return change;
}

PadChange PadKeys::button(int button, bool down) {
    const auto& table = sources();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].is_axis && table[i].id == button) return set(i, down);
    }
    return {};
}

PadChange PadKeys::axis(int axis, std::int32_t value) {
    const auto& table = sources();
    PadChange change;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].is_axis || table[i].id != axis) continue;
        // Both halves of the axis measured the same way: how far the stick leans their way.
        const std::int32_t lean = value * table[i].direction;
        const bool down = states_[i].down ? lean >= k_stick_release : lean >= k_stick_press;
        const PadChange half = set(i, down);
        change.pressed = change.pressed || half.pressed;
        change.enter = change.enter || half.enter;
    }
    return change;
}

bool PadKeys::holds(int code) {
    const auto& table = sources();
    bool held = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        State& state = states_[i];
        const auto& codes = table[i].codes;
        if (!state.held || (codes[0] != code && codes[1] != code)) continue;
        if (state.serving == 0) state.serving = code;
        held = held || state.serving == code;
    }
    return held;
}

void PadKeys::forget_presses() {
    for (State& state : states_) state.held = false;
}

Gamepads::~Gamepads() {
    stop();
}

void Gamepads::start() {
    if (started_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "tervik: %s\n", say("keine Gamepads: %s", {SDL_GetError()}).c_str());
        return;
    }
    started_ = true;
    // The pads already plugged in arrive as added events, like the ones plugged in later.
}

void Gamepads::stop() {
    if (!started_) return;
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
    const auto it =
        std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
    return it == pads_.end() ? nullptr : &*it;
}

PadChange Gamepads::handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            const int index = event.cdevice.which;
            if (find(SDL_JoystickGetDeviceInstanceID(index))) return {};
            SDL_GameController* controller = SDL_GameControllerOpen(index);
            if (!controller) return {};
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            pads_.push_back(Pad{controller, id, PadKeys{}});
            return {};
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A pad pulled out mid-press sends no release: its held buttons go with it.
            const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& pad) {
                return pad.id == event.cdevice.which;
            });
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->controller);
                pads_.erase(it);
            }
            return {};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = find(event.cbutton.which);
            if (!pad) return {};
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            PadChange change = pad->keys.button(event.cbutton.button, down);
            // Any button ends the title wait, mapped or not, as any key does.
            if (down) change.pressed = true;
            return change;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            if (!pad) return {};
            return pad->keys.axis(event.caxis.axis, event.caxis.value);
        }
        default:
            return {};
    }
}

bool Gamepads::holds(int code) {
    bool held = false;
    // Every pad is asked, so each one binds its own two-key press.
    for (Pad& pad : pads_) held = pad.keys.holds(code) || held;
    return held;
}

void Gamepads::forget_presses() {
    for (Pad& pad : pads_) pad.keys.forget_presses();
}

}  // namespace tervik
