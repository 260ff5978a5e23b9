// The sender over HTTP (httplib's client).
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/language/messages.h"
#include "platform/world/world_outbox.h"
#include "platform/world/world_sender.h"

namespace tervik::world {

struct WorldSender::State {
    std::string url;
    std::mutex mutex;
    std::condition_variable changed;
    bool wanted = true, stopping = false, done = false;
};

namespace {

enum class Sent { kept, refused, later };

Sent send(const std::string& url, const Pending& game) {
    httplib::Client client(url);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    client.set_write_timeout(10, 0);
    const auto reply =
        client.Post(httplib::append_query_params("/api/games", {{"name", game.name}}), game.bytes,
                    "application/octet-stream");
    if (!reply) {
        std::fprintf(stderr, "tervik: %s\n",
                     say("die Welttabelle unter %s ist nicht erreichbar (%s); später noch einmal",
                         {url, httplib::to_string(reply.error())})
                         .c_str());
        return Sent::later;
    }
    if (reply->status == 200 || reply->status == 201) return Sent::kept;
    // Busy, or too many at once: the same game may be taken later. Anything else the server
    // said about this game it will say again.
    if (reply->status == 408 || reply->status == 429 || reply->status >= 500) return Sent::later;
    std::fprintf(stderr, "tervik: %s\n",
                 say("die Welttabelle hat ein Spiel abgelehnt (%s): %s",
                     {std::to_string(reply->status), reply->body.substr(0, 200)})
                     .c_str());
    return Sent::refused;
}

void run(const std::shared_ptr<WorldSender::State>& s) {
    for (;;) {
        {
            std::unique_lock lock(s->mutex);
            s->changed.wait(lock, [&] { return s->wanted || s->stopping; });
            if (s->stopping) break;
            s->wanted = false;
        }
        for (const Pending& game : pending()) {
            if (send(s->url, game) == Sent::later) break;
            remove(game.id);
            std::lock_guard lock(s->mutex);
            if (s->stopping) break;
        }
    }
    std::lock_guard lock(s->mutex);
    s->done = true;
    s->changed.notify_all();
}

}  // namespace

WorldSender::WorldSender(std::string url) : state_(std::make_shared<State>()) {
    state_->url = std::move(url);
    std::thread([s = state_] { run(s); }).detach();
}

WorldSender::~WorldSender() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->changed.notify_all();
    // The thread holds its own share of the state, so it may finish a send after this; the
    // game then goes from the outbox again at the next start, and the server keeps it once.
    state_->changed.wait_for(lock, std::chrono::seconds(1), [this] { return state_->done; });
}

void WorldSender::wake() {
    std::lock_guard lock(state_->mutex);
    state_->wanted = true;
    state_->changed.notify_all();
}

}  // namespace tervik::world
