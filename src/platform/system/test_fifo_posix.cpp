// The test pad's FIFO on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/test_fifo.h"

namespace tervik {

bool TestFifo::open(const char* path) {
    close();
    // Checked before opening, so nothing else (a device, a terminal) is ever opened, and
    // again after, in case the path changed in between.
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISFIFO(info.st_mode)) return false;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TestFifo::read_available(std::string& out) {
    if (fd_ < 0) return;
    char buffer[256];
    // A bounded helping per call: a writer that never stops must not keep the game from its frame.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;  // nothing more for now, or no writer yet
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

void TestFifo::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace tervik
