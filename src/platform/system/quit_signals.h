// The system's other ways of ending a program (a hang-up, a log-off) end the game like the
// window's close button: as SDL's quit event, so the name being typed is saved first.
#pragma once

namespace tervik {

// Call after SDL has started. On POSIX systems SDL already turns SIGINT and SIGTERM into a quit
// event, and from here on SIGHUP does the same; SIGHUP is left alone when it is ignored (nohup)
// or already caught.
void install_quit_signals();

}  // namespace tervik
