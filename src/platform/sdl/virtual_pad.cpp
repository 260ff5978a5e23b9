// Test-only virtual pad fed through a FIFO; see virtual_pad.h.
#include "platform/sdl/virtual_pad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tervik {

VirtualPad::~VirtualPad() {
    close();
}

void VirtualPad::open_from_environment() {
    const char* path = std::getenv("TERVIK_TEST_VIRTUAL_PAD");
    if (!path || !*path) return;
    // Checked before opening, so nothing else (a device, a terminal) is ever opened, and
    // again after, in case the path changed in between.
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        std::fprintf(stderr, "tervik: TERVIK_TEST_VIRTUAL_PAD is not a FIFO; ignored\n");
        return;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    plug();
}

void VirtualPad::close() {
    unplug();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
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
    if (fd_ < 0) return;
    char buffer[256];
    // A bounded helping per call: a writer that never stops must not keep the game from its frame.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;  // nothing more for now, or no writer yet
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
        apply(std::string_view(pending_).substr(start, end - start));
    }
    pending_.erase(0, start);
    // A writer that never ends its line cannot make us hoard memory.
    if (pending_.size() > 1024) pending_.clear();
}

void VirtualPad::apply(std::string_view line) {
    if (line == "plug") return plug();
    if (line == "unplug") return unplug();
    const std::size_t space = line.find(' ');
    if (!joystick_ || space == std::string_view::npos || space > 32) return;
    const std::string name(line.substr(0, space));
    const std::string_view number = line.substr(space + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) return;

    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID && (value == 0 || value == 1)) {
        SDL_JoystickSetVirtualButton(joystick_, button, static_cast<Uint8>(value));
        return;
    }
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis != SDL_CONTROLLER_AXIS_INVALID && value >= -32768 && value <= 32767) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    }
}

}  // namespace tervik
