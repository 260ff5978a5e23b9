// Systems with a keyboard of their own: nothing to offer.
#include "platform/system/name_field.h"

namespace tervik {

void name_entry_shown(bool) {}

}  // namespace tervik
