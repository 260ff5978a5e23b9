// The recorder. It learns where games and passes begin and end only from what the shell
// announces, and writes down only the answers: drawing, sound and loading pass straight through
// and leave no trace, so a build that draws differently still plays every recording.
#include "platform/replay/recording_platform.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace tervik::replay {

struct RecordingPlatform::Game {
    Game() : stream(encoder) {}
    RangeEncoder encoder;
    StreamCoder<RangeEncoder> stream;
    Header header;
    GameSession start;
};

RecordingPlatform::RecordingPlatform(Platform& inner, const GameSession& session,
                                     std::string game_version, Sink sink)
    : inner_(inner),
      session_(session),
      game_version_(std::move(game_version)),
      sink_(std::move(sink)) {}

RecordingPlatform::~RecordingPlatform() = default;

template <class F>
auto RecordingPlatform::forward(F&& call) {
    try {
        return call();
    } catch (const QuitRequested&) {
        // However the quit came (a key query, a frame shown), it reaches the rules before their
        // next question: that is where a replay raises it.
        if (game_ && game_->header.quit_point == k_no_quit) {
            game_->header.quit_point = game_->header.answers + game_->header.passes;
        }
        throw;
    }
}

void RecordingPlatform::begin() {
    game_ = std::make_unique<Game>();
    Game& g = *game_;
    g.header.game_version = game_version_;
    g.header.started = static_cast<std::int64_t>(std::time(nullptr));
    g.start = session_;
    GameSession copy = session_;
    g.stream.session(copy);
}

void RecordingPlatform::end(End how) {
    if (!game_) return;
    std::unique_ptr<Game> g = std::move(game_);
    Header& h = g->header;
    h.end = how;
    h.score = session_.score;
    h.rows = session_.rows_total;
    h.level = session_.level;
    const std::string file = encode_file(h, g->encoder.finish());
    if (sink_) sink_(FinishedGame{file, h, g->start, session_});
}

void RecordingPlatform::finish() {
    starting_ = false;
    if (game_) end(game_->header.quit_point != k_no_quit ? End::quit : End::cut);
}

void RecordingPlatform::pass_started() {
    if (starting_) {
        starting_ = false;
        begin();
    }
    if (game_) {
        game_->stream.check(check_values(session_));
        game_->stream.end_pass();
        ++game_->header.passes;
    }
    inner_.pass_started();
}

void RecordingPlatform::game_started() {
    // The shell ends a game before it starts the next; should it not, the old one ends here.
    if (game_) end(End::announced);
    starting_ = true;
    inner_.game_started();
}

void RecordingPlatform::game_ended() {
    end(End::announced);
    inner_.game_ended();
}

// --- answers: passed on and written down ---

bool RecordingPlatform::key_down(int code) {
    const bool v = forward([&] { return inner_.key_down(code); });
    if (game_) {
        ++game_->header.answers;
        game_->stream.key_down(code, v);
    }
    return v;
}

std::int32_t RecordingPlatform::next_char() {
    const std::int32_t v = forward([&] { return inner_.next_char(); });
    if (game_) {
        ++game_->header.answers;
        game_->stream.next_char(v);
    }
    return v;
}

bool RecordingPlatform::take_focus_loss() {
    const bool v = forward([&] { return inner_.take_focus_loss(); });
    if (game_) {
        ++game_->header.answers;
        game_->stream.flag(0, v);
    }
    return v;
}

std::int32_t RecordingPlatform::millis() {
    const std::int32_t v = forward([&] { return inner_.millis(); });
    if (game_) {
        ++game_->header.answers;
        game_->stream.millis(v);
    }
    return v;
}

std::int32_t RecordingPlatform::allocate_channel() {
    const std::int32_t v = inner_.allocate_channel();
    if (game_) {
        ++game_->header.answers;
        game_->stream.number(v);
    }
    return v;
}

std::optional<std::string> RecordingPlatform::read_file(const std::string& path,
                                                        std::size_t max_lines) {
    auto v = forward([&] { return inner_.read_file(path, max_lines); });
    if (game_) {
        ++game_->header.answers;
        if (game_->stream.flag(1, v.has_value())) game_->stream.text(*v);
    }
    return v;
}

bool RecordingPlatform::overwrite_file_start(const std::string& path, std::string_view bytes) {
    const bool v = forward([&] { return inner_.overwrite_file_start(path, bytes); });
    if (game_) {
        ++game_->header.answers;
        game_->stream.flag(2, v);
    }
    return v;
}

// --- answering nothing: passed on ---

void RecordingPlatform::present() {
    forward([this] { inner_.present(); });
}
void RecordingPlatform::flush_keys() {
    forward([&] { inner_.flush_keys(); });
}
void RecordingPlatform::wait_key() {
    forward([&] { inner_.wait_key(); });
}
Colour RecordingPlatform::colour() const {
    // The colour the rules set themselves: a replay knows it from their own calls.
    return inner_.colour();
}
void RecordingPlatform::clear() {
    inner_.clear();
}
void RecordingPlatform::set_rotation(std::int32_t degrees) {
    inner_.set_rotation(degrees);
}
void RecordingPlatform::set_colour(Colour c) {
    inner_.set_colour(c);
}
void RecordingPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    inner_.draw_picture(p, x, y);
}
void RecordingPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    inner_.draw_text(x, y, text);
}
void RecordingPlatform::load_picture(Picture p) {
    inner_.load_picture(p);
}
void RecordingPlatform::set_centre_handle(Picture p) {
    inner_.set_centre_handle(p);
}
void RecordingPlatform::load_sound(Sound s, bool looping) {
    inner_.load_sound(s, looping);
}
void RecordingPlatform::play_sound(Sound s) {
    inner_.play_sound(s);
}
void RecordingPlatform::play_on_channel(std::int32_t channel, Sound s) {
    inner_.play_on_channel(channel, s);
}
void RecordingPlatform::set_channel_volume(std::int32_t channel, double volume) {
    inner_.set_channel_volume(channel, volume);
}
std::optional<std::string_view> RecordingPlatform::open_resource(std::string_view path) {
    // Built into the program, whose version the recording names: nothing to write down.
    return inner_.open_resource(path);
}
void RecordingPlatform::note_unsaved_file(const std::string& path, std::string_view bytes) {
    inner_.note_unsaved_file(path, bytes);
}
void RecordingPlatform::warn(std::string_view message) {
    inner_.warn(message);
}

void RecordingPlatform::fatal(std::string_view message) {
    finish();
    inner_.fatal(message);
    std::abort();  // a platform's fatal never returns; this only tells the compiler so
}

}  // namespace tervik::replay
