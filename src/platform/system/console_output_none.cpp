// A program started from a terminal writes to it already.
#include "platform/system/console_output.h"

namespace tervik {

void use_parent_console() {}

}  // namespace tervik
