// A Windows program without a console has no stderr a player can read: warnings also go to
// tervik.log in the score folder, which is the working folder by the time the game runs.
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/language/messages.h"
#include "platform/system/utf16_windows.h"
#include "platform/system/warning_log.h"

namespace tervik {

void log_warning(std::string_view message) {
    const std::string name(k_warning_log_name);
    std::FILE* log = std::fopen(name.c_str(), "ab");
    if (!log) return;
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    }
    std::fprintf(log, "%s %.*s\r\n", when, static_cast<int>(message.size()), message.data());
    std::fclose(log);
}

void show_start_failure(std::string_view message) {
    const std::wstring text = wide_path(std::string(message));
    ::MessageBoxW(nullptr, text.c_str(), L"Tervik", MB_OK | MB_ICONERROR);
}

std::string no_window_message(std::string_view reason) {
    return say("Tervik kann sein Fenster nicht öffnen: %s", {reason});
}

}  // namespace tervik
