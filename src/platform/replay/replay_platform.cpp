// The player. It answers in the order the rules ask, checks every pass against the recorded
// one, and in watch mode shows only the frames the chosen speed leaves time for.
#include "platform/replay/replay_platform.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "core/shell/main_loop.h"
#include "core/shell/shell.h"
#include "platform/language/messages.h"

namespace tervik::replay {

namespace {

bool within(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v >= lo && v <= hi;
}

// A recording's start is taken from outside: a value the rules would never make could send
// them past an array's end, so every field is held to the values the rules can give it before
// the first pass, and the game must be in play on a page the menu knows.
bool plausible(const GameSession& s) {
    bool fits = s.game_state == 1 && (s.menu_screen == 0 || within(s.menu_screen, 5, 8) ||
                                      within(s.menu_screen, 11, 12));
    visit_fields(s, [&fits](const char*, const auto& v, Bounds b) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            fits = fits &&
                   b.holds(static_cast<std::int32_t>(std::min<std::size_t>(v.size(), 1u << 30)));
        } else if constexpr (std::is_same_v<T, ParkMiller>) {
            fits = fits && b.holds(v.state());
        } else {
            fits = fits && b.holds(v);
        }
    });
    return fits;
}

}  // namespace

std::string result_line(const Outcome& o) {
    return "score " + std::to_string(o.score) + " rows " + std::to_string(o.rows) + " level " +
           std::to_string(o.level);
}

ReplayPlatform::ReplayPlatform(Platform& inner, const Recording& recording, GameSession& session,
                               Mode mode, Viewer* viewer)
    : inner_(inner),
      header_(recording.header),
      session_(session),
      mode_(mode),
      first_format_(recording.header.format_version == k_first_format),
      decoder_(recording.payload),
      stream_(decoder_),
      viewer_(viewer) {
    stream_.session(session_);
    colour_ = k_white;
    if (first_format_) {
        // The drawing colour of the first frame, written by the first format only.
        colour_.red = stream_.number(0);
        colour_.green = stream_.number(0);
        colour_.blue = stream_.number(0);
    }
    if (decoder_.damaged || decoder_.overrun() || !plausible(session_)) {
        throw Parted{
            say("die Aufzeichnung ist beschädigt (ihr Spiel beginnt nicht, wie ein Spiel beginnen "
                "kann)")};
    }

    if (mode_ == Mode::watch) {
        if (!viewer_) throw Parted{"watching needs a viewer"};
        viewer_->begin(session_);
        recorded_music_channel_ = session_.music_channel;
        last_shown_ = inner_.millis();
    }
}

void ReplayPlatform::part(const std::string& what) const {
    throw Parted{say("das Spiel weicht in Durchgang %s von der Aufzeichnung ab: %s",
                     {std::to_string(passes_ + 1), what})};
}

// The first format counts every call, drawing included; the current one no call but answers.
void ReplayPlatform::note_call() {
    if (!first_format_) return;
    ++calls_;
    if (calls_ - 1 == header_.quit_call) throw QuitRequested{};
    if (calls_ > header_.calls)
        part(say("die Regeln laufen über das Ende der Aufzeichnung hinaus"));
}

// Each answer and each announced pass is a point of the stream; `is_answer` says which kind the
// rules reach now.
void ReplayPlatform::reach_point(bool is_answer) {
    // Checked here and not only at a pass: the name entry asks for keys with no pass between,
    // and a stream read past its end would answer it forever.
    if (decoder_.damaged || decoder_.overrun()) part("the recording's stream is damaged");
    if (!quit_raised_ && answers_ + passes_ == header_.quit_point) {
        quit_raised_ = true;
        throw QuitRequested{};
    }
    const bool used_up = is_answer ? answers_ >= header_.answers : passes_ >= header_.passes;
    if (!used_up) return;
    if (header_.end == End::cut) {
        check_complete();
        throw Ended{};
    }
    part(is_answer ? say("die Regeln fragen mehr, als aufgezeichnet wurde")
                   : say("die Regeln laufen über das Ende der Aufzeichnung hinaus"));
}

void ReplayPlatform::answer() {
    if (!first_format_) {
        reach_point(true);
        ++answers_;
        return;
    }
    ++answers_;
    if (answers_ > header_.answers) part(say("die Regeln fragen mehr, als aufgezeichnet wurde"));
}

void ReplayPlatform::check_complete() const {
    if (first_format_) {
        if (answers_ != header_.answers || calls_ != header_.calls) {
            part(say("das Spiel endete nach %s Aufrufen, die Aufzeichnung nach %s",
                     {std::to_string(calls_), std::to_string(header_.calls)}));
        }
        return;
    }
    if (answers_ != header_.answers || passes_ != header_.passes) {
        part(
            say("das Spiel endete nach %s Durchgängen und %s Antworten, die Aufzeichnung nach %s "
                "und %s",
                {std::to_string(passes_), std::to_string(answers_), std::to_string(header_.passes),
                 std::to_string(header_.answers)}));
    }
}

void ReplayPlatform::check_pass() {
    const auto now = check_values(session_);
    const auto recorded = stream_.check(now);
    if (decoder_.damaged || decoder_.overrun()) part("the recording's stream is damaged");
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != recorded[i]) {
            part(say("%s: aufgezeichnet %s, abgespielt %s",
                     {k_check_names[i], std::to_string(recorded[i]), std::to_string(now[i])}));
        }
    }
    stream_.end_pass();
    ++passes_;
}

void ReplayPlatform::pass_started() {
    if (first_format_) return;
    reach_point(false);
    check_pass();
}

void ReplayPlatform::game_ended() {
    if (first_format_) return;
    if (header_.end != End::announced) part(say("das Spiel endet vor der Aufzeichnung"));
    check_complete();
    throw Ended{};
}

void ReplayPlatform::game_started() {
    // A game is always announced as ended first; a new one here is the same end.
    game_ended();
}

void ReplayPlatform::present() {
    note_call();
    ++frames_;
    if (first_format_) check_pass();
    if (mode_ == Mode::watch) {
        show_frame();
        // The next frame starts from the drawing state this one ended in, so any frame can be
        // drawn again on its own (paused, slowed down).
        frame_.clear();
        frame_.push_back(Command::state_rotation(rotation_));
        frame_.push_back(Command::state_colour(colour_));
    }
    if (first_format_ && passes_ == header_.passes && header_.quit_call == k_no_quit) {
        check_complete();
        throw Ended{};
    }
}

// --- answers ---

Colour ReplayPlatform::colour() const {
    // The colour the rules last set, known from their own calls; counted only in the first
    // format. The rules hold the platform as non-const.
    const_cast<ReplayPlatform*>(this)->note_call();
    return colour_;
}

bool ReplayPlatform::key_down(int code) {
    note_call();
    answer();
    return stream_.key_down(code, false);
}

std::int32_t ReplayPlatform::next_char() {
    note_call();
    answer();
    return stream_.next_char(0);
}

bool ReplayPlatform::take_focus_loss() {
    note_call();
    answer();
    return stream_.flag(0, false);
}

std::int32_t ReplayPlatform::millis() {
    note_call();
    answer();
    clock_ = stream_.millis(0);
    return *clock_;
}

std::int32_t ReplayPlatform::allocate_channel() {
    note_call();
    answer();
    return stream_.number(0);
}

std::optional<std::string> ReplayPlatform::read_file(const std::string&, std::size_t) {
    note_call();
    answer();
    if (!stream_.flag(1, false)) return std::nullopt;
    std::string text = stream_.text({});
    if (decoder_.damaged || decoder_.overrun()) part("the recording's stream is damaged");
    return text;
}

bool ReplayPlatform::overwrite_file_start(const std::string&, std::string_view) {
    // The player's table is not touched by somebody else's game.
    note_call();
    answer();
    return stream_.flag(2, false);
}

// --- passed on, or kept for the frame ---

void ReplayPlatform::clear() {
    note_call();
    if (mode_ == Mode::watch) frame_.push_back(Command(Command::Kind::clear));
}
void ReplayPlatform::set_rotation(std::int32_t degrees) {
    note_call();
    rotation_ = degrees;
    if (mode_ == Mode::watch) frame_.push_back(Command::state_rotation(degrees));
}
void ReplayPlatform::set_colour(Colour c) {
    note_call();
    colour_ = c;
    if (mode_ == Mode::watch) frame_.push_back(Command::state_colour(c));
}
void ReplayPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    note_call();
    if (mode_ == Mode::watch) frame_.push_back(Command::picture_at(p, x, y));
}
void ReplayPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    note_call();
    if (mode_ == Mode::watch) {
        frame_.push_back(Command::text_at(x, y, text));
    }
}
void ReplayPlatform::load_picture(Picture) {
    note_call();
}
void ReplayPlatform::set_centre_handle(Picture) {
    note_call();
}
void ReplayPlatform::load_sound(Sound, bool) {
    note_call();
}
void ReplayPlatform::flush_keys() {
    note_call();
}
void ReplayPlatform::wait_key() {
    note_call();
}

std::int32_t ReplayPlatform::map_channel(std::int32_t channel) const {
    return channel == recorded_music_channel_ ? viewer_->music_channel() : channel;
}

void ReplayPlatform::play_sound(Sound s) {
    note_call();
    // Flat out or jumping, the effects would be one noise.
    if (mode_ == Mode::watch && viewer_->state.speed < 4 && !viewer_->state.skip_until) {
        inner_.play_sound(s);
    }
}
void ReplayPlatform::play_on_channel(std::int32_t channel, Sound s) {
    note_call();
    if (mode_ == Mode::watch) inner_.play_on_channel(map_channel(channel), s);
}
void ReplayPlatform::set_channel_volume(std::int32_t channel, double volume) {
    note_call();
    if (mode_ == Mode::watch) inner_.set_channel_volume(map_channel(channel), volume);
}

std::optional<std::string_view> ReplayPlatform::open_resource(std::string_view path) {
    note_call();
    return inner_.open_resource(path);
}

void ReplayPlatform::fatal(std::string_view message) {
    part(say("die Regeln brachen ab: %s", {message}));
}

void ReplayPlatform::warn(std::string_view) {
    // What went wrong then (a table that could not be written) is not wrong now.
    note_call();
}

// --- watching ---

void ReplayPlatform::draw_frame(bool overlay) {
    for (const Command& c : frame_) {
        switch (c.kind) {
            case Command::Kind::clear:
                inner_.clear();
                break;
            case Command::Kind::rotation:
                inner_.set_rotation(c.x);
                break;
            case Command::Kind::colour:
                inner_.set_colour(c.colour);
                break;
            case Command::Kind::picture:
                inner_.draw_picture(c.picture, c.x, c.y);
                break;
            case Command::Kind::text:
                inner_.draw_text(c.x, c.y, c.text);
                break;
        }
    }
    if (overlay) viewer_->draw_overlay(passes_, header_.passes);
}

void ReplayPlatform::show_frame() {
    WatchState& w = viewer_->state;
    try {
        // A jump forward plays its passes unseen and unpaced, as fast as the rules run.
        if (skipping(w, clock_)) return;
        bool show = true;
        // Paused, every frame is one step.
        if (!w.paused && w.speed >= 1 && w.speed <= 3) {
            show = frames_ % (std::uint64_t{1} << w.speed) == 0;
        }
        if (!w.paused && w.speed == 4) show = inner_.millis() - last_shown_ >= 16;
        if (!show) return;
        const int repeats = w.speed < 0 ? 1 << -w.speed : 1;
        for (int i = 0; i < repeats || (w.paused && !w.step); ++i) {
            draw_frame(true);
            inner_.present();
            last_shown_ = inner_.millis();
            switch (react(w, viewer_->read_keys(), clock_)) {
                case WatchRequest::leave:
                    throw Left{};
                case WatchRequest::back:
                    throw Back{};
                case WatchRequest::none:
                    break;
            }
            if (w.skip_until) break;
        }
        w.step = false;
    } catch (const QuitRequested&) {
        throw Left{};
    }
}

void ReplayPlatform::show_end(GameSession& s) {
    try {
        const std::int32_t until = inner_.millis() + 4000;
        while (inner_.millis() < until) {
            inner_.set_rotation(0);
            inner_.set_colour(k_white);
            inner_.clear();
            draw_background(s, inner_);
            inner_.draw_picture(Picture::g_gameover, 380, 250);
            viewer_->draw_overlay(passes_, header_.passes);
            inner_.present();
            const WatchKeys k = viewer_->read_keys();
            if (k.back) throw Back{};
            if (k.leave || k.pause || viewer_->pressed(key::enter)) break;
        }
    } catch (const QuitRequested&) {
    }
}

namespace {

Outcome play_once(const Recording& recording, Platform& inner, Mode mode, const Rules& rules,
                  Viewer& viewer) {
    Outcome o;
    GameSession s;
    try {
        ReplayPlatform p(inner, recording, s, mode, mode == Mode::watch ? &viewer : nullptr);
        try {
            if (rules) {
                rules(s, p);
            } else {
                run_main_loop(s, p);
            }
            p.check_complete();
            throw ReplayPlatform::Parted{
                say("das Spiel endete nach Durchgang %s, die Aufzeichnung geht bis Durchgang %s",
                    {std::to_string(p.passes()), std::to_string(recording.header.passes)})};
        } catch (const ReplayPlatform::Ended&) {
        } catch (const QuitRequested&) {
            // Only a recorded quit reaches here: the viewer's own comes as Left.
            p.check_complete();
        }
        o.score = s.score;
        o.rows = s.rows_total;
        o.level = s.level;
        const Header& h = recording.header;
        if (o.score != h.score || o.rows != h.rows || o.level != h.level) {
            throw ReplayPlatform::Parted{
                say("das Spiel endete mit %s, die Aufzeichnung mit score %s rows %s level %s",
                    {result_line(o), std::to_string(h.score), std::to_string(h.rows),
                     std::to_string(h.level)})};
        }
        if (mode == Mode::watch) p.show_end(s);
    } catch (const ReplayPlatform::Parted& e) {
        o.end = Outcome::End::parted;
        o.message = e.message;
    } catch (const ReplayPlatform::Left&) {
        o.end = Outcome::End::left;
    }
    return o;
}

}  // namespace

Outcome play_recording(const Recording& recording, Platform& inner, Mode mode, const Rules& rules) {
    Viewer viewer(inner);
    for (;;) {
        try {
            return play_once(recording, inner, mode, rules, viewer);
        } catch (const ReplayPlatform::Back&) {
            // A fresh session from the recording's start and a fresh player: nothing of the
            // game so far is carried over, only the viewer's choices.
        }
    }
}

}  // namespace tervik::replay
