// The test pad in test builds: the virtual pad, when the test names its FIFO.
#include "platform/sdl/test_pad.h"

#include "platform/sdl/virtual_pad.h"

namespace tervik {

TestPad::~TestPad() {
    close();
}

void TestPad::open_from_environment() {
    close();
    pad_ = new VirtualPad;
    pad_->open_from_environment();
    if (!pad_->active()) close();
}

void TestPad::feed() {
    if (pad_) pad_->feed();
}

void TestPad::close() {
    delete pad_;  // closes the pad and its FIFO
    pad_ = nullptr;
}

}  // namespace tervik
