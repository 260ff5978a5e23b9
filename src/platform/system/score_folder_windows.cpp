// The score folder on Windows: %APPDATA%\Tervik, seeded from the table installed beside the
// program.
#include <SDL.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/system/score_folder.h"
#include "platform/system/utf16_windows.h"

namespace tervik {

namespace {

// SDL's paths are UTF-8 and end in a backslash.
std::string take_sdl_path(char* path) {
    std::string out = path ? path : "";
    SDL_free(path);
    while (!out.empty() && (out.back() == '\\' || out.back() == '/')) out.pop_back();
    return out;
}

}  // namespace

std::optional<std::string> find_score_folder(std::string& error) {
    // No organisation: the folder is %APPDATA%\Tervik, not %APPDATA%\<maker>\Tervik.
    std::string folder = take_sdl_path(SDL_GetPrefPath("", "Tervik"));
    if (folder.empty()) {
        error =
            std::string("there is no folder for the high scores (%APPDATA%): ") + SDL_GetError();
        return std::nullopt;
    }
    return folder;
}

std::string bundled_default_table() {
    const std::string program_folder = take_sdl_path(SDL_GetBasePath());
    return program_folder.empty() ? std::string() : program_folder + "\\high.dat";
}

bool make_writable_folder(const std::string& folder, std::string& error) {
    std::error_code ec;
    const std::filesystem::path path(wide_path(folder));
    std::filesystem::create_directories(path, ec);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = "cannot create the folder for the high scores: " + folder;
        return false;
    }
    return true;
}

bool enter_folder(const std::string& folder) {
    return ::SetCurrentDirectoryW(wide_path(folder).c_str()) != 0;
}

}  // namespace tervik
