// Keyboard and window events: held keys, typed characters, the full-screen toggles, closing.
#include <SDL.h>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/utf8.h"
#include "platform/sdl/window_icon.h"

namespace tervik {

namespace {

struct KeyBinding {
    SDL_Scancode scancode;
    int code;
};

// Scan codes name physical keys, so the game's keys stay where they are on every layout.
constexpr std::array<KeyBinding, SdlPlatform::k_bound_keys> k_bindings{{
    {SDL_SCANCODE_BACKSPACE, key::backspace},
    {SDL_SCANCODE_RETURN, key::enter},
    {SDL_SCANCODE_KP_ENTER, key::enter},
    {SDL_SCANCODE_ESCAPE, key::escape},
    {SDL_SCANCODE_SPACE, key::space},
    {SDL_SCANCODE_LEFT, key::left},
    {SDL_SCANCODE_UP, key::up},
    {SDL_SCANCODE_RIGHT, key::right},
    {SDL_SCANCODE_DOWN, key::down},
}};

int binding_of(SDL_Scancode scancode) {
    for (std::size_t i = 0; i < k_bindings.size(); ++i) {
        if (k_bindings[i].scancode == scancode) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void SdlPlatform::pump_events() {
    // One pump and then draining the queue: SDL_PollEvent would ask the X server again for
    // every event.
    test_pad_.feed();
    SDL_PumpEvents();
    pumped_this_pass_ = true;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle_event(event);
    }
}

void SdlPlatform::pump_events_for_this_pass() {
    if (!pumped_this_pass_) pump_events();
}

bool SdlPlatform::handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw QuitRequested{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw QuitRequested{};
            switch (event.window.event) {
                // Anything after which the window may no longer show the frame: unchanged
                // frames are not presented again, so the next one must be.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    window_needs_repaint();
                    break;
                default:
                    break;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focus_lost_ = true;
                // Keys let go elsewhere send us no release: do not leave them held.
                held_.clear();
                gamepads_.forget_presses();
            }
            return false;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window_needs_repaint();
            return false;
        case SDL_KEYDOWN:
            pad_in_use_ = false;
            return handle_key_down(event.key);
        case SDL_KEYUP:
            handle_key_up(event.key);
            return false;
        case SDL_TEXTINPUT:
            pad_in_use_ = false;
            for (const char32_t c : utf8_code_points(event.text.text)) {
                // The table keeps one byte a letter: a letter beyond Latin-1 is dropped as it is
                // typed, rather than stored as whatever its low byte happens to be.
                if (c <= 0xFF) typed_.push_back(static_cast<std::int32_t>(c));
            }
            return false;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: {
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                pad_in_use_ = true;
                if (name_entry_ && handle_name_button(event.cbutton)) return false;
            }
            const PadChange change = gamepads_.handle_event(event);
            // The name entry reads its Enter as a typed character, as the keyboard gives it.
            if (change.enter) typed_.push_back(key::enter);
            return change.pressed;
        }
        default:
            return false;
    }
}

bool SdlPlatform::handle_name_button(const SDL_ControllerButtonEvent& button) {
    using Press = PadLetters::Press;
    std::optional<Press> press;
    switch (button.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            press = Press::up;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            press = Press::down;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            press = Press::previous_group;
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            press = Press::next_group;
            break;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            press = Press::type;
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            press = Press::erase;
            break;
        default:
            break;  // Start gives Enter, which ends the name entry as the keyboard's does
    }
    if (!press) return false;
    // Only the press is taken: its release still reaches the pad's key states, which may hold
    // the button from before the name entry.
    if (const auto typed = pad_letters_.press(*press)) typed_.push_back(*typed);
    return true;
}

bool SdlPlatform::handle_key_down(const SDL_KeyboardEvent& key) {
    const SDL_Scancode scancode = key.keysym.scancode;
    const int binding = binding_of(scancode);
    const bool enter = binding >= 0 && k_bindings[binding].code == key::enter;
    if (scancode == SDL_SCANCODE_F11 || (enter && (key.keysym.mod & KMOD_ALT))) {
        if (!key.repeat) toggle_full_screen();
        // The Enter of Alt+Enter stays invisible until it is let go, even if Alt is let go first.
        if (enter) swallowed_[binding] = true;
        return false;
    }
    // Alt, Shift and the like alone are no key press: Alt is how Alt+Enter starts.
    const bool modifier = scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
    if (binding < 0) return !key.repeat && !modifier;
    if (swallowed_[binding]) return false;
    // Repeats do not count as holding: a key emptied by flush_keys stays empty until it is
    // pressed anew.
    if (!key.repeat) held_.press(static_cast<std::size_t>(binding));
    const int code = k_bindings[binding].code;
    if (code == key::backspace || code == key::enter) typed_.push_back(code);
    return !key.repeat;
}

void SdlPlatform::handle_key_up(const SDL_KeyboardEvent& key) {
    const int binding = binding_of(key.keysym.scancode);
    if (binding < 0) return;
    held_.release(static_cast<std::size_t>(binding));
    swallowed_[binding] = false;
}

void SdlPlatform::toggle_full_screen() {
    full_screen_asked_ = true;
    if (full_screen_) {
        SDL_SetWindowFullscreen(window_, 0);
        // The window may still be the borderless one it started as.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, k_screen_width, k_screen_height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        // Without a window manager nobody grows the window to the screen: do it ourselves first.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    full_screen_ = !full_screen_;
    window_needs_repaint();
}

bool SdlPlatform::key_down(int code) {
    pacing_ = true;
    finish_start_up();
    pump_events_for_this_pass();
    held_.looked();
    // Asked first and always, so a two-key button learns which key the game took it for.
    if (gamepads_.holds(code)) return true;
    for (std::size_t i = 0; i < k_bindings.size(); ++i) {
        if (k_bindings[i].code == code && held_.holds(i)) return true;
    }
    return false;
}

std::int32_t SdlPlatform::next_char() {
    chars_asked_ = true;
    pump_events_for_this_pass();
    if (typed_.empty()) return 0;
    const std::int32_t c = typed_.front();
    typed_.pop_front();
    return c;
}

void SdlPlatform::flush_keys() {
    pump_events();
    typed_.clear();
    held_.clear();
    gamepads_.forget_presses();
}

// The player cannot tell the borderless start from full screen on a bare X server, but the wait
// for the window manager's answer is spent here, where the game waits for the player anyway.
void SdlPlatform::enter_full_screen_late() {
    if (full_screen_asked_) return;
    full_screen_asked_ = true;
    if (!full_screen_) return;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    note_startup("full screen entered");
    window_needs_repaint();
}

// What the title need not wait for, done once it waits for the player: looking for pads (a
// walk through the system's input devices) and the window's icon (a decode of the logo). Pads
// already plugged in arrive as added events once this has run, like pads plugged in later.
void SdlPlatform::finish_start_up() {
    if (started_up_) return;
    started_up_ = true;
    set_window_icon(window_);
    gamepads_.start();
    note_startup("icon and gamepads");
}

void SdlPlatform::wait_key() {
    pacing_ = true;
    flush_keys();
    // After the flush: a key pressed while SDL waits for the window manager's answer stays
    // queued and ends the wait, instead of being flushed away.
    enter_full_screen_late();
    finish_start_up();
    if (frame_.repaint_wanted()) repaint_shown_frame();
    SDL_Event event;
    for (;;) {
        // The test pad's FIFO is no SDL event source: look at it now and then.
        if (test_pad_.active()) {
            test_pad_.feed();
            if (SDL_WaitEventTimeout(&event, 20) == 0) continue;
        } else if (SDL_WaitEvent(&event) == 0) {
            fatal(std::string("waiting for a key failed: ") + SDL_GetError());
        }
        if (handle_event(event)) return;
        // Nothing else draws while we wait: a resized or uncovered window needs its picture back.
        if (frame_.repaint_wanted()) repaint_shown_frame();
    }
}

bool SdlPlatform::take_focus_loss() {
    pump_events_for_this_pass();
    const bool lost = focus_lost_;
    focus_lost_ = false;
    return lost;
}

}  // namespace tervik
