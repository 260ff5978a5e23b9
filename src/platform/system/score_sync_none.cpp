// Systems whose score folder is on a disk: a saved file is already where it lasts, and the
// program is asked before it ends, so it saves on its way out.
#include "platform/system/score_sync.h"

namespace tervik {

bool open_score_store(const std::string&) {
    return true;
}

void score_file_unsaved(const std::string&, std::string_view) {}

void score_file_saved(const std::string&) {}

void score_file_saved() {}

}  // namespace tervik
