// A worker thread that must not slow the game thread down.
#pragma once

namespace tervik {

// Lowers the calling thread's priority below the game thread's; where the system offers no
// such thing, nothing happens.
void lower_this_threads_priority();

}  // namespace tervik
