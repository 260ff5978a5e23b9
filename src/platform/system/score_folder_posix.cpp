// The score folder on POSIX desktops: $XDG_DATA_HOME/tervik, or ~/.local/share/tervik.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/language/messages.h"
#include "platform/language/translatable.h"
#include "platform/system/score_folder.h"

namespace tervik {

namespace {

// A base folder as a prefix: "/" becomes "", so no path starts with "//".
std::string without_trailing_slashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::optional<std::string> find_score_folder(std::string& error) {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored, as every other program
    // ignores it.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return without_trailing_slashes(xdg) + "/tervik";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        error = say(
            "Weder HOME noch XDG_DATA_HOME ist gesetzt, also gibt es keinen Ordner für die "
            "Highscores. Bitte HOME (oder XDG_DATA_HOME) auf einen beschreibbaren Ordner setzen.");
        return std::nullopt;
    }
    if (home[0] != '/') {
        error =
            say("HOME ('%s') ist kein absoluter Pfad, also gibt es keinen Ordner für die "
                "Highscores.",
                {home});
        return std::nullopt;
    }
    return without_trailing_slashes(home) + "/.local/share/tervik";
}

// On these systems the launcher names the installed table.
std::string bundled_default_table() {
    return {};
}

bool make_writable_folder(const std::string& folder, std::string& error) {
    // Parents first, as mkdir -p makes them; each may be there already.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(folder.c_str(), 0755);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error =
            say("Konnte den Ordner für die Highscores nicht anlegen: %s. Bitte prüfen, ob "
                "HOME (oder XDG_DATA_HOME) ein beschreibbarer Ordner ist.",
                {folder});
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error =
            say("Kann nicht in den Ordner für die Highscores schreiben: %s. Bitte "
                "beschreibbar machen (oder XDG_DATA_HOME auf einen anderen Ordner setzen).",
                {folder});
        return false;
    }
    return true;
}

bool enter_folder(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0;
}

std::string score_folder_for_help() {
    return translatable(
        "Die Highscores liegen in $XDG_DATA_HOME/tervik/high.dat (ohne die Variable in\n"
        "~/.local/share/tervik/high.dat). Siehe tervik(6).\n");
}

}  // namespace tervik
