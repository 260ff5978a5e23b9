// Linux players read the warnings on stderr (a terminal, the journal); a game that cannot start
// there has almost always been started without an X server to show it on.
#include "platform/system/warning_log.h"

namespace tervik {

void log_warning(std::string_view) {}

void show_start_failure(std::string_view) {}

std::string no_window_message(std::string_view reason) {
    return "cannot open a display (DISPLAY not set or X server unreachable): " +
           std::string(reason);
}

}  // namespace tervik
