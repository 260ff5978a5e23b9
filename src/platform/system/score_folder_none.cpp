// Systems where a launcher starts the game in the player's folder (on Linux, tervik.sh): the
// working folder is already the right one.
#include "platform/system/score_folder.h"

namespace tervik {

bool enter_score_folder(std::string&) {
    return true;
}

}  // namespace tervik
