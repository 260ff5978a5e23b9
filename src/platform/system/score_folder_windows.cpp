// The score folder on Windows: %APPDATA%\Tervik, seeded from the table installed beside the
// program.
#include <SDL.h>
#include <windows.h>

#include "platform/system/score_folder.h"
#include "platform/system/utf16_windows.h"

namespace tervik {

namespace {

// SDL's paths are UTF-8 and end in a backslash.
std::filesystem::path sdl_path(char* utf8) {
    std::filesystem::path out;
    if (utf8) out = std::filesystem::path(wide_path(utf8));
    SDL_free(utf8);
    return out;
}

}  // namespace

bool enter_score_folder(std::string& error) {
    // No organisation: the folder is %APPDATA%\Tervik, not %APPDATA%\<maker>\Tervik.
    const std::filesystem::path folder = sdl_path(SDL_GetPrefPath("", "Tervik"));
    if (folder.empty()) {
        error = std::string("there is no folder for the high scores: ") + SDL_GetError();
        return false;
    }
    const std::filesystem::path program_folder = sdl_path(SDL_GetBasePath());
    if (!seed_score_table(folder, program_folder / std::filesystem::path(k_score_file_name),
                          error)) {
        return false;
    }
    if (!::SetCurrentDirectoryW(folder.c_str())) {
        error = "cannot change to the folder for the high scores: " + utf8_path(folder.wstring());
        return false;
    }
    return true;
}

}  // namespace tervik
