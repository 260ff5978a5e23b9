// A hang-up (the terminal or the session going away) ends the game like the window's close button.
#pragma once

namespace tervik {

// Call after SDL has started: SDL already turns SIGINT and SIGTERM into a quit event, and from
// here on SIGHUP does the same. Leaves SIGHUP alone when it is ignored (nohup) or already caught.
void treat_hangup_as_quit();

}  // namespace tervik
