// Systems whose score folder is on a disk: a saved file is already where it lasts.
#include "platform/system/score_sync.h"

namespace tervik {

void score_file_saved() {}

}  // namespace tervik
