// In the browser the page sends the outbox (it runs beside the game, and fetch never blocks it):
// here it is only told that something waits.
#include <emscripten.h>

#include "platform/world/world_sender.h"

namespace tervik::world {

namespace {
// clang-format off
EM_JS(void, tell_page_outbox_waits, (), {
    if (Module['tervikWorldWaiting']) Module['tervikWorldWaiting']();
});
// clang-format on
}  // namespace

struct WorldSender::State {};

WorldSender::WorldSender(std::string) {
    tell_page_outbox_waits();
}
WorldSender::~WorldSender() = default;
void WorldSender::wake() {
    tell_page_outbox_waits();
}

}  // namespace tervik::world
