// Whether the game may start a thread of its own.
#pragma once

namespace tervik {

// False where a program has no threads (a browser page without cross-origin isolation): the work
// a thread would do ahead is then done where it is first needed.
bool worker_threads_available();

}  // namespace tervik
