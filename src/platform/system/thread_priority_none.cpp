// Systems where a worker thread keeps the game thread's priority.
#include "platform/system/thread_priority.h"

namespace tervik {

void lower_this_threads_priority() {}

}  // namespace tervik
