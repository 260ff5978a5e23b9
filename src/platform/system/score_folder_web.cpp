// The score folder in the browser: a folder of the page's memory, filled before the rules start
// from the browser's storage, which keeps it (score_sync_web.cpp). Where the browser refuses the
// storage (blocked site data) it stays an ordinary folder of the page's memory, seeded like any
// other: the game plays with the table it ships, and the page says once that nothing will be kept.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/language/messages.h"
#include "platform/language/translatable.h"
#include "platform/system/score_folder.h"
#include "platform/system/score_sync.h"

namespace tervik {

namespace {

constexpr const char* k_folder = "/tervik";

}  // namespace

std::optional<std::string> find_score_folder(std::string&) {
    // Without lasting storage the folder is still made, in memory only.
    if (!open_score_store(k_folder)) ::mkdir(k_folder, 0755);
    return std::string(k_folder);
}

// Put into the program's own files by the link (--embed-file).
std::string bundled_default_table() {
    return "/defaults/high.dat";
}

bool make_writable_folder(const std::string& folder, std::string& error) {
    ::mkdir(folder.c_str(), 0755);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = say("Konnte den Ordner für die Highscores nicht anlegen: %s", {folder});
        return false;
    }
    return true;
}

bool enter_folder(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0;
}

std::string score_folder_for_help() {
    return translatable("Die Highscores liegen im Speicher dieses Browsers für die Seite.\n");
}

}  // namespace tervik
