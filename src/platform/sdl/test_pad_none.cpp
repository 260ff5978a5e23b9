// The test pad in what players get: there is none.
#include "platform/sdl/test_pad.h"

namespace tervik {

TestPad::~TestPad() = default;

void TestPad::open_from_environment() {}

void TestPad::feed() {}

void TestPad::close() {}

}  // namespace tervik
