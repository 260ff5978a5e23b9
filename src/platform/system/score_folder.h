// The folder that holds the player's high.dat, entered before the rules start: the rules read and
// write high.dat in the working folder.
#pragma once

namespace tervik {

// Finds or makes the score folder, puts the shipped table there the first time, and makes it the
// working folder.
void enter_score_folder();

// Called after every save that succeeded: where the folder lives outside the file system, the
// new table is handed on to where it lasts.
void score_file_saved();

}  // namespace tervik
