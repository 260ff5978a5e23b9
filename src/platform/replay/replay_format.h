// The recording file: a fixed header that says which game it is and how it ended, and a packed
// stream of the answers the rules were given and the passes of the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/game_session.h"

namespace tervik::replay {

// PNG's trick: a high byte and both line endings, so a file mangled by a text-mode copy or a
// 7-bit channel is told apart from a damaged one at once.
inline constexpr std::string_view k_magic{"\x89TVR\r\n\x1a\n", 8};
// Version 1 counted every call the rules made, drawing included, so a build that only drew
// differently could not play it; it is still read, for the games players kept. Version 2 holds
// only what the rules were told and the passes and game boundaries the shell announced.
inline constexpr std::uint16_t k_first_format = 1;
inline constexpr std::uint16_t k_format_version = 2;
// Raised when, and only when, a change to the rules makes an old recording play a different
// game: a new way of drawing or sounding leaves it alone. tests/replay/make_golden will not
// write the golden recordings again until it is raised.
inline constexpr std::uint16_t k_rules_version = 1;
inline constexpr std::uint64_t k_no_quit = ~std::uint64_t{0};
// Generous for a game hours long, small enough that no file can make a check run for long.
inline constexpr std::uint32_t k_max_payload = 16u << 20;

// How a version 2 recording ends: the shell said the game ended (or began another), the window
// was closed, or the run ended with neither (the recording simply stops).
enum class End : std::uint8_t { announced = 0, quit = 1, cut = 2 };

struct Header {
    std::uint16_t format_version = k_format_version;
    std::uint16_t rules_version = k_rules_version;
    std::string game_version;  // the program's version, for the player to read
    std::int32_t score = 0;
    std::int32_t rows = 0;
    std::int32_t level = 0;
    std::int64_t started = 0;   // seconds since 1970, UTC
    std::uint64_t answers = 0;  // the answers in the stream
    std::uint64_t passes = 0;   // the passes the shell announced, the first one included
    // Version 2: at which point of the stream (answers and passes counted together) the window
    // was closed; the quit reaches the rules at the first of their questions from there on.
    std::uint64_t quit_point = k_no_quit;
    End end = End::announced;
    // Version 1 only: every platform call from the first pass, and the call the quit came in.
    std::uint64_t calls = 0;
    std::uint64_t quit_call = k_no_quit;
};

struct Recording {
    Header header;
    std::string payload;
};

// The whole file: header, payload, and a CRC-32 of both, in the header's format version.
std::string encode_file(const Header& header, std::string_view payload);
// Strict: anything that is not exactly one whole recording of a format this program reads and
// of these rules is refused with one line saying why. `check_sum` is off only for the fuzzer,
// to reach the stream.
std::optional<Recording> decode_file(std::string_view bytes, std::string& error,
                                     bool check_sum = true);

// The format version in a file's first bytes (the magic word and two more), without reading
// the rest; nothing when they are not a recording's.
std::optional<std::uint16_t> format_version_of(std::string_view head);
inline constexpr std::size_t k_version_end = k_magic.size() + 2;

std::uint32_t crc32(std::string_view bytes);

// An adaptive binary range coder (the LZMA kind): the answers the rules get are nearly always
// the same as last time, and a well-predicted answer costs a few hundredths of a bit.
using Probability = std::uint16_t;
inline constexpr Probability k_even = 1024;

class RangeEncoder {
public:
    unsigned bit(Probability& p, unsigned b);
    std::uint64_t direct(std::uint64_t value, int count);
    std::string finish();

private:
    void shift_low();
    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    std::uint64_t cache_size_ = 1;
    std::string out_;
};

class RangeDecoder {
public:
    explicit RangeDecoder(std::string_view bytes);
    unsigned bit(Probability& p, unsigned ignored = 0);
    std::uint64_t direct(std::uint64_t ignored, int count);
    // Past the end by more than the coder's own look-ahead: the stream was not this long.
    bool overrun() const { return overrun_ > 8; }
    bool damaged = false;

private:
    std::uint8_t next_byte();
    std::string_view in_;
    std::size_t pos_ = 0;
    std::size_t overrun_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint32_t code_ = 0;
};

// A signed number coded by its bit length, then its low bits under contexts of their own, so a
// clock step of 16 or 17 costs about a bit.
struct NumberModel {
    NumberModel();
    std::array<Probability, 64> length;
    std::array<std::array<Probability, 256>, 10> low;
};

// What is compared frame by frame, so a replay that goes another way says where and in what.
inline constexpr int k_check_fields = 7;
inline constexpr std::array<std::string_view, k_check_fields> k_check_names{
    "score", "rows", "level", "rotation", "game state", "menu page", "stones"};
std::array<std::int32_t, k_check_fields> check_values(const GameSession& s);

// Everything coded after the header, the same code path for writing and reading: the coder `C`
// is a RangeEncoder or a RangeDecoder, and each method returns the value written or read.
template <class C>
class StreamCoder {
public:
    explicit StreamCoder(C& coder);

    std::int32_t millis(std::int32_t value);
    bool key_down(int code, bool value);
    std::int32_t next_char(std::int32_t value);
    bool flag(int which, bool value);  // focus loss, a write's success, a read's success
    std::int32_t number(std::int32_t value);
    std::string text(std::string value);
    void end_pass() { first_in_pass_ = true; }
    // The pass's check values; returns the recorded ones.
    std::array<std::int32_t, k_check_fields> check(
        const std::array<std::int32_t, k_check_fields>& v);
    // The game as it stood at its first pass, generator included: every field of the record.
    void session(GameSession& s);

    C& coder() { return c_; }

private:
    std::int64_t code_number(NumberModel& m, std::int64_t v);
    C& c_;
    NumberModel clock_first_, clock_next_, chars_, numbers_, texts_, snapshot_;
    std::array<NumberModel, k_check_fields> check_models_;
    std::array<Probability, k_check_fields> check_changed_;
    std::array<std::array<Probability, 2>, 256> keys_;
    std::array<bool, 256> key_state_{};
    std::array<Probability, 4> flags_;
    std::array<std::int32_t, k_check_fields> last_check_{};
    std::int32_t last_millis_ = 0;
    bool first_in_pass_ = true;
};

extern template class StreamCoder<RangeEncoder>;
extern template class StreamCoder<RangeDecoder>;

}  // namespace tervik::replay
