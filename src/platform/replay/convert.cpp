// Writing a first-format recording again as the current format: the answers and passes the rules
// get when it is played are what the recorder writes down.
#include "platform/replay/convert.h"

#include "core/shell/main_loop.h"
#include "platform/replay/recording_platform.h"
#include "platform/replay/replay_platform.h"

namespace tervik::replay {

std::optional<std::string> convert_first_format(const Recording& old, Platform& inner,
                                                std::string& error) {
    if (old.header.format_version != k_first_format) {
        error = "not a recording of the first format";
        return std::nullopt;
    }
    std::optional<std::string> file;
    try {
        GameSession s;
        ReplayPlatform player(inner, old, s, Mode::verify);
        RecordingPlatform recorder(player, s, old.header.game_version,
                                   [&file](const FinishedGame& g) { file = g.file; });
        // The game is under way: the recorder starts at its first pass, as it would have.
        recorder.game_started();
        try {
            run_main_loop(s, recorder);
            error = "the game ended before the recording did";
            return std::nullopt;
        } catch (const ReplayPlatform::Ended&) {
        } catch (const QuitRequested&) {
            player.check_complete();
        }
        // Ended by the player in the middle of a pass, or by the quit: what was written so far
        // is the whole game.
        recorder.finish();
    } catch (const ReplayPlatform::Parted& e) {
        error = e.message;
        return std::nullopt;
    }
    if (!file) {
        error = "nothing was recorded";
        return std::nullopt;
    }
    auto recording = decode_file(*file, error);
    if (!recording) return std::nullopt;
    recording->header.started = old.header.started;
    std::string bytes = encode_file(recording->header, recording->payload);

    // The proof: the new file plays to the old one's end.
    const Header& h = old.header;
    const Outcome o = play_recording(*decode_file(bytes, error), inner, Mode::verify);
    if (o.end != Outcome::End::as_recorded || o.score != h.score || o.rows != h.rows ||
        o.level != h.level) {
        error = "the written game does not play to the recorded end: " + o.message;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tervik::replay
