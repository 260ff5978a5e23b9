// Systems where the test pad's FIFO is not offered: nothing ever opens.
#include "platform/system/test_fifo.h"

namespace tervik {

bool TestFifo::open(const char*) {
    return false;
}

void TestFifo::read_available(std::string&) {}

void TestFifo::close() {}

}  // namespace tervik
