// The scripted platform's bookkeeping.
#include "platform/headless/headless_platform.h"

#include "core/line_io.h"
#include "resources/resources.h"

namespace tervik {

// Stands in for screen, keyboard, sound and files with plain containers that a script fills and
// reads. Input comes out of typed, held, focus_lost and files, while draws and sounds are appended
// to logs together with the rotation and colour, or the time, in force at the call. present()
// closes a frame: it cuts the draw log, steps the clock, checks the limit and last calls
// on_present, where a script can set the input for the next frame. No other method here moves the
// clock, and waiting for a key returns at once.
void HeadlessPlatform::type(std::u32string_view text) {
    for (char32_t c : text) typed.push_back(static_cast<std::int32_t>(c));
}

std::vector<Sound> HeadlessPlatform::played_effects() const {
    std::vector<Sound> out;
    for (const SoundCall& c : sounds) {
        if (c.kind == SoundCall::Kind::play) out.push_back(c.sound);
    }
    return out;
}

void HeadlessPlatform::clear() {
    if (record_draws) draws.push_back(DrawCall{DrawCall::Kind::clear, Picture::count, 0, 0, 0, {}, {}});
}

void HeadlessPlatform::present() {
    if (record_draws) {
        // Tests may empty `draws` between frames.
        if (frame_start_ > draws.size()) frame_start_ = 0;
        // Copied before the present marker goes in, so last_frame() holds no marker. With
        // frame_start_ at 4 and 7 calls logged, it takes calls 4 to 6; the marker becomes call 7
        // and the next frame starts at 8.
        last_frame_.assign(draws.begin() + static_cast<std::ptrdiff_t>(frame_start_), draws.end());
        draws.push_back(DrawCall{DrawCall::Kind::present, Picture::count, 0, 0, 0, {}, {}});
        // Drops the marker too, so frame_start_ becomes 0 and the log does not grow over a long
        // run. The frame stays readable through last_frame().
        if (keep_only_last_frame) draws.clear();
        frame_start_ = draws.size();
    }
    ++presents;
    now += ms_per_present;
    // With a limit of 3, three presents pass and the fourth throws, after the count and the clock
    // have moved but before on_present.
    if (present_limit >= 0 && presents > present_limit) {
        throw FrameLimitReached("scripted run went past its frame limit");
    }
    if (on_present) on_present(*this, presents);
}

void HeadlessPlatform::draw_picture(Picture p, std::int32_t x, std::int32_t y) {
    if (record_draws) draws.push_back({DrawCall::Kind::picture, p, x, y, rotation_, colour_, {}});
}

void HeadlessPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    if (record_draws) {
        draws.push_back({DrawCall::Kind::text, Picture::count, x, y, rotation_, colour_,
                         std::string(text)});
    }
}

std::int32_t HeadlessPlatform::next_char() {
    if (typed.empty()) return 0;
    const std::int32_t c = typed.front();
    typed.pop_front();
    return c;
}

void HeadlessPlatform::flush_keys() {
    ++flushes;
    typed.clear();
    held.clear();
}

void HeadlessPlatform::wait_key() {
    // Held keys are dropped as well, and flushes goes up along with wait_key_calls.
    flush_keys();
    ++wait_key_calls;
}

bool HeadlessPlatform::take_focus_loss() {
    const bool lost = focus_lost;
    focus_lost = false;
    return lost;
}

void HeadlessPlatform::play_sound(Sound s) {
    // Channel -1 marks a sound without a channel, since allocate_channel counts up from 0.
    sounds.push_back({SoundCall::Kind::play, s, -1, 0.0, now});
}

std::int32_t HeadlessPlatform::allocate_channel() { return next_channel_++; }

void HeadlessPlatform::play_on_channel(std::int32_t channel, Sound s) {
    sounds.push_back({SoundCall::Kind::play_on_channel, s, channel, 0.0, now});
}

void HeadlessPlatform::set_channel_volume(std::int32_t channel, double volume) {
    channel_volume[channel] = volume;
    sounds.push_back({SoundCall::Kind::volume, Sound::count, channel, volume, now});
}

std::optional<std::string_view> HeadlessPlatform::open_resource(std::string_view path) {
    return resources::find(path);
}

std::optional<std::string> HeadlessPlatform::read_file(const std::string& path,
                                                       std::size_t max_lines) {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second.substr(0, end_of_lines(it->second, max_lines));
}

bool HeadlessPlatform::overwrite_file_start(const std::string& path, std::string_view bytes) {
    const auto it = files.find(path);
    // A path that is not in files is not created, and a failed write leaves the content untouched.
    if (it == files.end() || writes_fail) return false;
    std::string& content = it->second;
    if (content.size() <= bytes.size()) {
        content.assign(bytes);
    } else {
        // A longer file keeps its tail: XY written over abcd leaves XYcd.
        content.replace(0, bytes.size(), bytes);
    }
    return true;
}

void HeadlessPlatform::fatal(std::string_view message) { throw FatalError(std::string(message)); }

}  // namespace tervik
