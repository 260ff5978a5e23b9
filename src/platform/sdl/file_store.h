// Safe in-place rewriting of the score file, kept apart from SDL so it can be tested on its own.
#pragma once

#include <string>
#include <string_view>

namespace tervik {

// Replaces the leading bytes of an existing file with `bytes`, keeping whatever of the old file
// lies beyond them. The new content goes to a temporary file that is renamed over the old one,
// so a crash leaves either the old file or the new one, never a mix. False (and the old file
// untouched) when the file does not exist or cannot be replaced.
bool overwrite_file_start_safely(const std::string& path, std::string_view bytes);

}  // namespace tervik
