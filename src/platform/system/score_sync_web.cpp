// In the browser a save reaches IndexedDB only when the folder is written back: the changed file
// goes in one transaction, so an interrupted save leaves the old table or the new one there, as
// the rename does on a disk. The save waits for it, so a tab closed right after keeps the table.
#include <emscripten.h>

#include "platform/system/score_sync.h"

namespace tervik {

namespace {

// The JavaScript below is no C++ to format.
// clang-format off
EM_ASYNC_JS(void, write_to_storage, (), {
    if (!Module['tervikStorageWorks']) return;
    const ok = await new Promise(function(resolve) {
        FS.syncfs(false, function(err) { resolve(!err); });
    });
    if (!ok) {
        Module['tervikStorageWorks'] = false;
        if (Module['tervikNotice']) {
            Module['tervikNotice']('Der Browser hat die Bestenliste nicht gespeichert: sie gilt ' +
                                   'nur, bis die Seite geschlossen wird.');
        }
    }
});
// clang-format on

}  // namespace

void score_file_saved() {
    write_to_storage();
}

}  // namespace tervik
