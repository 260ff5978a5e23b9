// Records every game: a Platform that passes every call on to the real one and writes down what
// the rules were answered and the passes the shell announced, from the first pass of a new game
// to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/game_session.h"
#include "platform/replay/replay_format.h"

namespace tervik::replay {

// A finished game: the file's bytes and header, the game as it started, and the session as the
// recording ended (its table is the one the game left behind).
struct FinishedGame {
    std::string file;
    const Header& header;
    const GameSession& start;
    const GameSession& end;
};

class RecordingPlatform final : public Platform {
public:
    using Sink = std::function<void(const FinishedGame&)>;
    // `session` is only looked at: copied when a game begins, checked at every pass.
    RecordingPlatform(Platform& inner, const GameSession& session, std::string game_version,
                      Sink sink);
    ~RecordingPlatform() override;

    // Ends the game being recorded, if any: called when the run ends, however it ends.
    void finish();
    bool recording() const { return game_ != nullptr; }

    void clear() override;
    void present() override;
    void set_rotation(std::int32_t degrees) override;
    void set_colour(Colour c) override;
    Colour colour() const override;
    void draw_picture(Picture p, std::int32_t x, std::int32_t y) override;
    void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override;
    void load_picture(Picture p) override;
    void set_centre_handle(Picture p) override;
    void load_sound(Sound s, bool looping) override;
    bool key_down(int code) override;
    std::int32_t next_char() override;
    void flush_keys() override;
    void wait_key() override;
    bool take_focus_loss() override;
    std::int32_t millis() override;
    void play_sound(Sound s) override;
    std::int32_t allocate_channel() override;
    void play_on_channel(std::int32_t channel, Sound s) override;
    void set_channel_volume(std::int32_t channel, double volume) override;
    std::optional<std::string_view> open_resource(std::string_view path) override;
    std::optional<std::string> read_file(const std::string& path, std::size_t max_lines) override;
    bool overwrite_file_start(const std::string& path, std::string_view bytes) override;
    void note_unsaved_file(const std::string& path, std::string_view bytes) override;
    void pass_started() override;
    void game_started() override;
    void game_ended() override;
    [[noreturn]] void fatal(std::string_view message) override;
    void warn(std::string_view message) override;

private:
    struct Game;
    void begin();
    void end(End how);
    template <class F>
    auto forward(F&& call);

    Platform& inner_;
    const GameSession& session_;
    std::string game_version_;
    Sink sink_;
    std::unique_ptr<Game> game_;
    bool starting_ = false;  // a game was announced; it is played from the next pass
};

}  // namespace tervik::replay
