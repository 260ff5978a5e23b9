// On Windows a thread's priority is its own.
#include <windows.h>

#include "platform/system/thread_priority.h"

namespace tervik {

void lower_this_threads_priority() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace tervik
