// Where the score folder lasts only when handed on (the browser's storage, which a page fills
// the folder from and writes it back to): the handing on, and a record that keeps a table the
// program could not save before it was ended. Where the folder is on a disk, it lasts by itself
// and these do nothing.
#pragma once

#include <string>
#include <string_view>

namespace tervik {

// Called by the score folder once it is found, before anything reads it: fills `folder` from
// where it lasts and folds in the tables earlier runs noted as unsaved. False where that store is
// refused: the folder then lasts only as long as the program, and the player has been told.
bool open_score_store(const std::string& folder);

// What `path` is about to be saved as: kept at once where a sudden end cannot lose it, until the
// save has reached the lasting store.
void score_file_unsaved(const std::string& path, std::string_view bytes);

// Called after every save of the table that succeeded.
void score_file_saved(const std::string& path);

// Called after other files of the score folder (recordings) were written: all of them but the
// table are handed on.
void score_file_saved();

}  // namespace tervik
