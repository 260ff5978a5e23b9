// The platform --verify plays on.
#include "platform/verify_platform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/replay/replay_files.h"
#include "platform/replay/replay_platform.h"
#include "resources/resources.h"

namespace tervik {

// Checking a recording runs through reading, decoding and playing it, and stops at the first step
// that fails with a line on stderr and exit code 1. The platform lent to the replay serves only
// built-in resources.
std::optional<std::string_view> VerifyPlatform::open_resource(std::string_view path) {
    return resources::find(path);
}

void VerifyPlatform::fatal(std::string_view message) {
    std::fprintf(stderr, "tervik: %.*s\n", static_cast<int>(message.size()), message.data());
    std::exit(1);
}

int verify_file(const std::string& path) {
    std::string error;
    const auto bytes = replay::read_whole_file(path, replay::k_max_payload + 4096, error);
    std::optional<replay::Recording> recording;
    // Both steps report into the same `error`, so the line below names whichever failed.
    if (bytes) recording = replay::decode_file(*bytes, error);
    if (!recording) {
        std::fprintf(stderr, "tervik: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    VerifyPlatform quiet;
    const replay::Outcome outcome = replay::play_recording(*recording, quiet, replay::Mode::verify);
    // Only a game that parted from its recording fails here; other ends print their result and
    // return 0.
    if (outcome.end == replay::Outcome::End::parted) {
        std::fprintf(stderr, "tervik: %s: %s\n", path.c_str(), outcome.message.c_str());
        return 1;
    }
    std::printf("%s\n", replay::result_line(outcome).c_str());
    return 0;
}

}  // namespace tervik
