// The score folder in the browser: a folder kept in the browser's IndexedDB, read back from it
// before the rules start, seeded with the table the game ships the first time, and written back
// after every save. IndexedDB stores the changed file in one transaction, so a save that is
// interrupted leaves the old table or the new one, as the rename does on a disk.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/system/score_folder.h"

namespace tervik {

namespace {

constexpr const char* k_folder = "/tervik";
constexpr const char* k_table = "/tervik/high.dat";
// Put into the program's own files by the link (--embed-file).
constexpr const char* k_default_table = "/defaults/high.dat";

// The JavaScript below is no C++ to format.
// clang-format off
// Either the folder is filled from the browser's storage, or the storage is refused (private
// modes, blocked site data): then it stays an ordinary folder that lasts as long as the page.
EM_ASYNC_JS(int, fill_from_storage, (), {
    try {
        FS.mkdir('/tervik');
        FS.mount(IDBFS, {}, '/tervik');
    } catch (e) {
        return 0;
    }
    return await new Promise(function(resolve) {
        FS.syncfs(true, function(err) { resolve(err ? 0 : 1); });
    });
});

EM_ASYNC_JS(int, write_to_storage, (), {
    return await new Promise(function(resolve) {
        FS.syncfs(false, function(err) { resolve(err ? 0 : 1); });
    });
});

EM_JS(void, tell_the_page, (const char* text), {
    if (Module['tervikNotice']) Module['tervikNotice'](UTF8ToString(text));
});

// clang-format on

bool storage_works = false;
bool player_told = false;

void tell_once() {
    if (player_told) return;
    player_told = true;
    tell_the_page(
        "Dieser Browser erlaubt Tervik keinen Speicher: die Bestenliste gilt nur, bis die Seite "
        "geschlossen wird.");
    std::fputs("Tervik: the browser's storage is unavailable; scores last only for this page\n",
               stderr);
}

}  // namespace

void enter_score_folder() {
    storage_works = fill_from_storage() != 0;
    if (!storage_works) tell_once();
    if (access(k_table, F_OK) != 0) {
        std::ifstream source(k_default_table, std::ios::binary);
        std::ostringstream bytes;
        bytes << source.rdbuf();
        std::ofstream(k_table, std::ios::binary) << bytes.str();
        score_file_saved();
    }
    if (chdir(k_folder) != 0) std::perror("Tervik: cannot enter the score folder");
}

void score_file_saved() {
    if (!storage_works) return;
    if (write_to_storage() == 0) {
        storage_works = false;
        tell_once();
    }
}

}  // namespace tervik
