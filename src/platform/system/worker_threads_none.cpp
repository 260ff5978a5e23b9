// Systems with nothing in the way of std::thread.
#include "platform/system/worker_threads.h"

namespace tervik {

bool worker_threads_available() {
    return true;
}

}  // namespace tervik
