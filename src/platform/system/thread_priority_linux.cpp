// On Linux a thread's nice value is its own (it is per task, not per process).
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/system/thread_priority.h"

namespace tervik {

void lower_this_threads_priority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
}

}  // namespace tervik
