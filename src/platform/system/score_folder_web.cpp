// The score folder in the browser: a folder kept in the browser's IndexedDB and filled from it
// before the rules start. Where the browser refuses the storage (blocked site data) it stays an
// ordinary folder of the page's memory, seeded like any other: the game plays with the table it
// ships, and the page says once that nothing will be kept.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/score_folder.h"

namespace tervik {

namespace {

constexpr const char* k_folder = "/tervik";

// The JavaScript below is no C++ to format.
// clang-format off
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

// score_sync_web.cpp reads the flag.
EM_JS(void, remember_storage, (int works), {
    Module['tervikStorageWorks'] = !!works;
    if (!works && Module['tervikNotice']) {
        Module['tervikNotice']('Dieser Browser erlaubt Tervik keinen Speicher: die Bestenliste ' +
                               'gilt nur, bis die Seite geschlossen wird.');
    }
});
// clang-format on

}  // namespace

std::optional<std::string> find_score_folder(std::string&) {
    remember_storage(fill_from_storage());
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
        error = "cannot create the folder for the high scores: " + folder;
        return false;
    }
    return true;
}

bool enter_folder(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0;
}

std::string score_folder_for_help() {
    return "The high scores are kept in this browser's storage for the page.\n";
}

}  // namespace tervik
