// The system's other ways of ending a program (a hang-up, a log-off) end the game like the
// window's close button: as SDL's quit event, so the name being typed is saved first.
#pragma once

struct SDL_Window;

namespace tervik {

// Call once the game's window is open. On POSIX systems SDL already turns SIGINT and SIGTERM into
// a quit event, and from here on SIGHUP does the same; SIGHUP is left alone when it is ignored
// (nohup) or already caught. On Windows the end of the session does the same.
void install_quit_signals(SDL_Window* window);

}  // namespace tervik
