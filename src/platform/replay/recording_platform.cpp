// The recorder. It watches the session only to see a game begin and end; the rules never learn
// that they are recorded.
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
    std::uint64_t calls = 0;
    // Where the last two frames stood. A game that was not quit ends with a frame: what the
    // rules do after it (the clear that closes a pass) belongs to no game. A game left for a
    // new one ends with the menu frame before the choice; the frame after already shows the
    // new game.
    struct Frame {
        std::uint64_t calls = 0, answers = 0, passes = 0;
        std::int32_t score = 0, rows = 0, level = 0;
    };
    Frame last, before_last;
};

RecordingPlatform::RecordingPlatform(Platform& inner, const GameSession& session,
                                     std::string game_version, Sink sink)
    : inner_(inner),
      session_(session),
      game_version_(std::move(game_version)),
      sink_(std::move(sink)) {}

RecordingPlatform::~RecordingPlatform() = default;

void RecordingPlatform::note_call() {
    if (!game_) return;
    ++game_->calls;
    // Seen for a moment only: the menu turns it into a page at its first pass.
    if (session_.game_state == 4) game_over_seen_ = true;
}

void RecordingPlatform::answered() {
    ++game_->header.answers;
}

template <class F>
auto RecordingPlatform::forward(F&& call) {
    try {
        return call();
    } catch (const QuitRequested&) {
        if (game_ && game_->header.quit_call == k_no_quit)
            game_->header.quit_call = game_->calls - 1;
        throw;
    }
}

Colour RecordingPlatform::start_pass() {
    // A pass begins by asking for the colour. A new game began in the last pass when the menu
    // showed in it and was left with the new-game row chosen (the continue row is row 1).
    const bool new_game = menu_seen_ && session_.game_state == 1 && session_.menu_cursor == 2;
    menu_seen_ = false;
    if (new_game) {
        finish(true);
        begin();
    }
    note_call();
    return forward([this] { return inner_.colour(); });
}

void RecordingPlatform::begin() {
    game_ = std::make_unique<Game>();
    game_over_seen_ = false;
    Game& g = *game_;
    g.header.game_version = game_version_;
    g.header.started = static_cast<std::int64_t>(std::time(nullptr));
    g.start = session_;
    GameSession copy = session_;
    g.stream.session(copy);
    g.stream.number(rng().state());
    const Colour c = inner_.colour();
    g.stream.number(c.red);
    g.stream.number(c.green);
    g.stream.number(c.blue);
}

void RecordingPlatform::finish(bool left_for_new_game) {
    if (!game_) return;
    std::unique_ptr<Game> g = std::move(game_);
    Header& h = g->header;
    h.calls = g->calls;
    h.score = session_.score;
    h.rows = session_.rows_total;
    h.level = session_.level;
    if (h.quit_call == k_no_quit) {
        const Game::Frame& end = left_for_new_game ? g->before_last : g->last;
        h.calls = end.calls;
        h.answers = end.answers;
        h.passes = end.passes;
        h.score = end.score;
        h.rows = end.rows;
        h.level = end.level;
    }
    // A new game chosen in its very first frame leaves nothing to watch.
    if (h.passes == 0) return;
    const std::string file = encode_file(g->header, g->encoder.finish());
    if (sink_) sink_(FinishedGame{file, g->header, g->start, session_});
}

void RecordingPlatform::present() {
    note_call();
    forward([this] { inner_.present(); });
    if (session_.game_state > 1) menu_seen_ = true;
    if (!game_) return;
    game_->stream.check(check_values(session_));
    game_->stream.end_pass();
    ++game_->header.passes;
    game_->before_last = game_->last;
    game_->last = {game_->calls,   game_->header.answers, game_->header.passes,
                   session_.score, session_.rows_total,   session_.level};
    // The game has ended once the player quits, or once the pages after a game over (the game
    // over itself, the name entry) give way to the table or the menu.
    const bool after_game_over =
        game_over_seen_ && session_.menu_screen != 11 && session_.menu_screen != 12;
    if (session_.game_state == 0 || after_game_over) finish();
}

Colour RecordingPlatform::colour() const {
    // Asking for the colour is how a pass begins; the rules hold the platform as non-const.
    return const_cast<RecordingPlatform*>(this)->start_pass();
}

void RecordingPlatform::clear() {
    note_call();
    inner_.clear();
}
void RecordingPlatform::set_rotation(std::int32_t degrees) {
    note_call();
    inner_.set_rotation(degrees);
}
void RecordingPlatform::set_colour(Colour c) {
    note_call();
    inner_.set_colour(c);
}
void RecordingPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    note_call();
    inner_.draw_picture(p, x, y);
}
void RecordingPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    note_call();
    inner_.draw_text(x, y, text);
}
void RecordingPlatform::load_picture(Picture p) {
    note_call();
    inner_.load_picture(p);
}
void RecordingPlatform::set_centre_handle(Picture p) {
    note_call();
    inner_.set_centre_handle(p);
}
void RecordingPlatform::load_sound(Sound s, bool looping) {
    note_call();
    inner_.load_sound(s, looping);
}

bool RecordingPlatform::key_down(int code) {
    note_call();
    const bool v = forward([&] { return inner_.key_down(code); });
    if (game_) {
        answered();
        game_->stream.key_down(code, v);
    }
    return v;
}

std::int32_t RecordingPlatform::next_char() {
    note_call();
    const std::int32_t v = forward([&] { return inner_.next_char(); });
    if (game_) {
        answered();
        game_->stream.next_char(v);
    }
    return v;
}

void RecordingPlatform::flush_keys() {
    note_call();
    forward([&] { inner_.flush_keys(); });
}

void RecordingPlatform::wait_key() {
    note_call();
    forward([&] { inner_.wait_key(); });
}

bool RecordingPlatform::take_focus_loss() {
    note_call();
    const bool v = forward([&] { return inner_.take_focus_loss(); });
    if (game_) {
        answered();
        game_->stream.flag(0, v);
    }
    return v;
}

std::int32_t RecordingPlatform::millis() {
    note_call();
    const std::int32_t v = forward([&] { return inner_.millis(); });
    if (game_) {
        answered();
        game_->stream.millis(v);
    }
    return v;
}

void RecordingPlatform::play_sound(Sound s) {
    note_call();
    inner_.play_sound(s);
}

std::int32_t RecordingPlatform::allocate_channel() {
    note_call();
    const std::int32_t v = inner_.allocate_channel();
    if (game_) {
        answered();
        game_->stream.number(v);
    }
    return v;
}

void RecordingPlatform::play_on_channel(std::int32_t channel, Sound s) {
    note_call();
    inner_.play_on_channel(channel, s);
}

void RecordingPlatform::set_channel_volume(std::int32_t channel, double volume) {
    note_call();
    inner_.set_channel_volume(channel, volume);
}

std::optional<std::string_view> RecordingPlatform::open_resource(std::string_view path) {
    // Built into the program, whose version the recording names: nothing to write down.
    note_call();
    return inner_.open_resource(path);
}

std::optional<std::string> RecordingPlatform::read_file(const std::string& path,
                                                        std::size_t max_lines) {
    note_call();
    auto v = forward([&] { return inner_.read_file(path, max_lines); });
    if (game_) {
        answered();
        if (game_->stream.flag(1, v.has_value())) game_->stream.text(*v);
    }
    return v;
}

bool RecordingPlatform::overwrite_file_start(const std::string& path, std::string_view bytes) {
    note_call();
    const bool v = forward([&] { return inner_.overwrite_file_start(path, bytes); });
    if (game_) {
        answered();
        game_->stream.flag(2, v);
    }
    return v;
}

// A note answers nothing, so it is not counted among the calls: the recordings made before
// notes existed still replay call for call, and the player (which keeps no notes) agrees.
void RecordingPlatform::note_unsaved_file(const std::string& path, std::string_view bytes) {
    inner_.note_unsaved_file(path, bytes);
}

void RecordingPlatform::fatal(std::string_view message) {
    finish();
    inner_.fatal(message);
    std::abort();  // a platform's fatal never returns; this only tells the compiler so
}

void RecordingPlatform::warn(std::string_view message) {
    note_call();
    inner_.warn(message);
}

}  // namespace tervik::replay
