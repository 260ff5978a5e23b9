// A name being entered, told to the system: a browser on a phone then offers a text field that
// brings up the phone's keyboard. Desktops have a keyboard and need nothing.
#pragma once

namespace tervik {

// Called when a name entry begins (true) and when it ends (false).
void name_entry_shown(bool shown);

}  // namespace tervik
