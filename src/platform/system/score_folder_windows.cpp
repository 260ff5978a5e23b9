// The score folder on Windows: %APPDATA%\Tervik (the roaming application data, where SDL's
// preference path also lies), seeded from the table installed beside the program.
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/language/messages.h"
#include "platform/language/translatable.h"
#include "platform/system/score_folder.h"
#include "platform/system/utf16_windows.h"

namespace tervik {

std::optional<std::string> find_score_folder(std::string& error) {
    PWSTR roaming = nullptr;
    // KF_FLAG_CREATE has Windows make the roaming folder if it is missing, so a fresh profile
    // still yields a path.
    const HRESULT found =
        ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming);
    // Copied before the buffer is freed below; a failed call leaves an empty string, which the
    // check after the free turns into the error.
    std::wstring folder = SUCCEEDED(found) && roaming ? std::wstring(roaming) : std::wstring();
    ::CoTaskMemFree(roaming);
    if (folder.empty()) {
        error =
            say("Es gibt keinen Ordner für die Highscores: Windows nennt keinen Ordner für "
                "Anwendungsdaten");
        return std::nullopt;
    }
    // The caller appends "/high.dat" to this; Windows takes both kinds of slash in one path.
    return utf8_path(folder + L"\\Tervik");
}

std::string bundled_default_table() {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        // A path that fits returns its length without the terminator, so n is below the size; a
        // cut one returns the full size. With MAX_PATH at 260, 259 characters fit, while 260 give
        // n == 260 and a second try with 520.
        const DWORD n =
            ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (n == 0) return {};
        if (n < program.size()) {
            program.resize(n);
            break;
        }
        program.resize(program.size() * 2);
    }
    const std::size_t slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return utf8_path(program.substr(0, slash) + L"\\high.dat");
}

bool make_writable_folder(const std::string& folder, std::string& error) {
    std::error_code ec;
    const std::filesystem::path path(wide_path(folder));
    // The error code keeps this from throwing and is not read: the attributes below decide, so a
    // folder already there passes and a plain file of that name fails.
    std::filesystem::create_directories(path, ec);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = say("Konnte den Ordner für die Highscores nicht anlegen: %s", {folder});
        return false;
    }
    return true;
}

bool enter_folder(const std::string& folder) {
    // Holds for the whole process: relative names such as high.dat resolve here from now on.
    return ::SetCurrentDirectoryW(wide_path(folder).c_str()) != 0;
}

std::string score_folder_for_help() {
    return translatable(
        "Die Highscores liegen in %APPDATA%\\Tervik\\high.dat, beim ersten Mal kopiert aus der\n"
        "high.dat neben tervik.exe. Warnungen gehen nach tervik.log daneben.\n");
}

}  // namespace tervik
