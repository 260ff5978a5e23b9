// Whether an uploaded recording is a whole game that the rules replay to the score it claims.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tervik::server {

struct Verdict {
    bool ranked = false;
    std::string error;  // why not, for the player to read
    std::int32_t score = 0, rows = 0, level = 0;
    std::int64_t played = 0;
    std::string key;  // the same game, however it was stamped, has the same key
};

// Replays `bytes` with the rules, in this thread, giving up once `limit` has passed: a file can
// ask for a very long game, and the worker must come back for the next one.
Verdict verify_recording(std::string_view bytes, std::chrono::milliseconds limit);

}  // namespace tervik::server
