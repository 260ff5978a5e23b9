// A page gets no signals: the browser closes it without asking the game.
#include "platform/system/quit_signals.h"

namespace tervik {

void install_quit_signals(SDL_Window*) {}

}  // namespace tervik
