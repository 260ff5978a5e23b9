// Systems where the launcher enters the score folder before the game starts (dist/tervik.sh on
// Linux), and a saved file is already where it lasts.
#include "platform/system/score_folder.h"

namespace tervik {

void enter_score_folder() {}

void score_file_saved() {}

}  // namespace tervik
