// Gamepads: their buttons and left stick read as the keys the game already knows, so the rules
// never hear of them.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tervik {

// Where a pad's press comes from: a button, or one half of a stick axis.
struct PadSource {
    bool is_axis;
    int id;                    // SDL_GameControllerButton, or SDL_GameControllerAxis
    int direction;             // for an axis: -1 or +1
    std::array<int, 2> codes;  // the game's key codes; 0 = none
};

// The stick counts as pushed beyond k_stick_press and as let go only below k_stick_release: a
// stick resting near one threshold would otherwise press and release many times a second.
inline constexpr int k_stick_press = 16000;
inline constexpr int k_stick_release = 10000;

// What a change of a button or axis did.
struct PadChange {
    bool pressed = false;  // a new press: ends the title wait
    bool enter = false;    // the press gives Enter, which the name entry takes as a typed character
};

// The key states of one pad, without any SDL calls: fed button and axis values, asked for keys.
class PadKeys {
public:
    static const std::vector<PadSource>& sources();

    PadChange button(int button, bool down);
    PadChange axis(int axis, std::int32_t value);

    // Whether a press that gives this key is held. A button that gives two keys (A: Space and
    // Enter, Start: Escape and Enter) serves the first of them the game asks for and holds only
    // that one until it is let go: the Start that pauses the game must not also choose
    // "continue" in the menu that opens, nor the A that starts a game drop its first stone.
    bool holds(int code);

    // Forgets every press, as a flush does with keys: a button still down counts again only
    // once it is let go and pressed anew.
    void forget_presses();

private:
    struct State {
        bool down = false;  // physically, after the stick's hysteresis
        bool held = false;  // as the game sees it: cleared by forget_presses
        int serving = 0;    // the key this press serves, once the game asked for one
    };
    PadChange set(std::size_t source, bool down);

    std::vector<State> states_ = std::vector<State>(sources().size());
};

// The pads plugged in: opened when SDL reports them (at start-up too), closed when they go.
class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game controller support (with its mapping database and
    // SDL_GAMECONTROLLERCONFIG); without it the game simply has no gamepads.
    void start();
    void stop();

    // Takes the controller events; other events are left alone.
    PadChange handle_event(const SDL_Event& event);
    bool holds(int code);
    void forget_presses();
    std::size_t count() const { return pads_.size(); }

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        PadKeys keys;
    };
    Pad* find(SDL_JoystickID id);

    bool started_ = false;
    std::vector<Pad> pads_;
};

}  // namespace tervik
