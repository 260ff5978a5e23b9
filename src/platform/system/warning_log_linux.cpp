// Linux players read the warnings on stderr (a terminal, the journal); a game that cannot start
// there has almost always been started without an X server to show it on.
#include "platform/language/messages.h"
#include "platform/system/warning_log.h"

namespace tervik {

void log_warning(std::string_view) {}

void show_start_failure(std::string_view) {}

std::string no_window_message(std::string_view reason) {
    return say(
        "Konnte keine Anzeige öffnen (DISPLAY nicht gesetzt oder X-Server nicht "
        "erreichbar): %s",
        {reason});
}

}  // namespace tervik
