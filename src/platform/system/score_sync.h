// After a save: where the score folder lives outside the file system, the new table is handed
// on to where it lasts.
#pragma once

namespace tervik {

// Called after every save that succeeded.
void score_file_saved();

}  // namespace tervik
