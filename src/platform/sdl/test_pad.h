// Test-only: the pad a test script plays through a FIFO (virtual_pad.h), which only test builds
// have. In what players get (built without TERVIK_TEST_PAD) every call here does nothing, and
// neither the pad nor the FIFO code is in the program.
#pragma once

namespace tervik {

class VirtualPad;

class TestPad {
public:
    TestPad() = default;
    ~TestPad();
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;

    // Needs the game controller subsystem; does nothing unless the test asks for the pad.
    void open_from_environment();
    // Whether a test plays the pad: its FIFO is no SDL event source and must be looked at.
    bool active() const { return pad_ != nullptr; }
    // Applies what the test wrote so far.
    void feed();
    void close();

private:
    // Owned; made only by the test build's source, so the other needs no pad code to free it.
    VirtualPad* pad_ = nullptr;
};

}  // namespace tervik
