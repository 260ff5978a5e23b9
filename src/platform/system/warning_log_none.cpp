// Systems whose players read the warnings on stderr (a terminal, the journal, the console).
#include "platform/system/warning_log.h"

namespace tervik {

void log_warning(std::string_view) {}

void show_start_failure(std::string_view) {}

}  // namespace tervik
