// Systems whose players read the warnings on stderr or the console, and where a failed start
// has no display to blame (the browser).
#include "platform/language/messages.h"
#include "platform/system/warning_log.h"

namespace tervik {

void log_warning(std::string_view) {}

void show_start_failure(std::string_view) {}

std::string no_window_message(std::string_view reason) {
    return say("Konnte kein Fenster öffnen: %s", {reason});
}

}  // namespace tervik
