// A build without an HTTP client: games wait in the outbox for a build that can send them.
#include "platform/world/world_sender.h"

namespace tervik::world {

struct WorldSender::State {};

WorldSender::WorldSender(std::string) {}
WorldSender::~WorldSender() = default;
void WorldSender::wake() {}

}  // namespace tervik::world
