// The HTTP side of tervik-scores: the routes of the API, the limits every request passes, and
// the hand-over of uploads to the verifying workers.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/site.h"
#include "server/storage.h"

namespace tervik::server {

struct Limits {
    std::size_t workers = 2;                // games verified at once
    std::size_t queue = 8;                  // uploads waiting for a worker before 503
    std::size_t http_threads = 32;          // connections served at once
    std::size_t waiting_connections = 256;  // accepted, waiting for one of those threads
    std::size_t max_upload = 1u << 20;      // a game of 48 rows is ten kilobytes
    std::chrono::milliseconds replay_limit{10000};
    double uploads_per_minute = 30, upload_burst = 10;
    int read_timeout_seconds = 5;
};

// Why a name cannot be shown, or nothing when it can: UTF-8 text of 1 to 20 characters, none of
// them a control character.
std::optional<std::string> name_problem(std::string_view name);

class ScoreServer {
public:
    // With a `site`, its files are served at / beside the API.
    ScoreServer(Storage& storage, const Limits& limits, const Site* site = nullptr);
    ~ScoreServer();
    // Binds (port 0: any free port) and returns the port, or nothing when it cannot.
    std::optional<int> bind(const std::string& host, int port);
    // Serves until stop(); false when the server could not serve.
    bool serve();
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tervik::server
