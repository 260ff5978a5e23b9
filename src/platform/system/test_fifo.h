// Test-only: the read end of a named pipe that a test script writes lines into.
#pragma once

#include <string>

namespace tervik {

// Systems without named pipes never open one: the test pad then stays away.
class TestFifo {
public:
    TestFifo() = default;
    ~TestFifo() { close(); }
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    // Opens `path` for reading without waiting for a writer; false, with nothing opened, when
    // it is no FIFO (a device or a terminal is never opened at all).
    bool open(const char* path);
    bool is_open() const { return fd_ >= 0; }
    // Appends to `out` what has been written so far, at most a few kilobytes, never waiting.
    void read_available(std::string& out);
    void close();

private:
    int fd_ = -1;
};

}  // namespace tervik
