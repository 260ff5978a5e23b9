// The browser build has no threads: they would need SharedArrayBuffer, which only a server that
// sends cross-origin isolation headers allows, and the game must run from any static host.
#include "platform/system/worker_threads.h"

namespace tervik {

bool worker_threads_available() {
    return false;
}

}  // namespace tervik
