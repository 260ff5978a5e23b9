// Sends the games waiting in the outbox to the player's server, on a thread of its own: the game
// never waits on the network. What cannot be sent stays in the outbox for the next start.
#pragma once

#include <memory>
#include <string>

namespace tervik::world {

class WorldSender {
public:
    // Starts sending what waits in the outbox already.
    explicit WorldSender(std::string url);
    // Waits a moment at most for a send under way; whatever is not sent by then stays queued.
    ~WorldSender();
    WorldSender(const WorldSender&) = delete;
    WorldSender& operator=(const WorldSender&) = delete;

    // A game was queued: send it.
    void wake();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace tervik::world
