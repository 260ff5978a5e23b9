// Arbitrary bytes as high.dat and as a score line. The reader must survive anything a disk can
// hold, never produce a negative score, read back every decimal score it could have written, and
// read back any table the game writes over whatever file was there before. The real file reader
// must take from a file on disk exactly what the in-memory stand-in takes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/game_session.h"
#include "core/shell/shell.h"
#include "platform/headless/headless_platform.h"
#include "platform/system/file_store.h"

namespace {

using tervik::GameSession;
using tervik::HeadlessPlatform;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Takes bytes from the front of the input; zeros once it runs dry.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::uint8_t byte() {
        if (pos_ >= data_.size()) return 0;
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    std::string_view take(std::size_t n) {
        const std::size_t count = n < data_.size() - pos_ ? n : data_.size() - pos_;
        const std::string_view out = data_.substr(pos_, count);
        pos_ += count;
        return out;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// Every decimal text of a non-negative 32-bit score reads back as that score, leading zeros or not.
void check_decimal(std::uint32_t raw, std::size_t leading_zeros) {
    const auto value = static_cast<std::int32_t>(raw & 0x7FFFFFFFu);
    const std::string text = std::string(leading_zeros, '0') + std::to_string(value);
    check(tervik::parse_score_line(text) == value);
}

// When the whole input is a decimal number that fits, it must read as exactly that number.
void check_plain_number(std::string_view line) {
    if (line.empty()) return;
    std::int64_t value = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return;
        value = value * 10 + (c - '0');
        if (value > 2147483647) return;
    }
    check(tervik::parse_score_line(line) == value);
}

GameSession read_table(const std::string& file) {
    HeadlessPlatform p;
    p.files[std::string(tervik::k_high_score_file)] = file;
    GameSession s;
    tervik::load_high_scores(s, p);
    return s;
}

// Writes `table` over `old_file` the way the game does and checks that it reads back unchanged.
void check_round_trip(const GameSession& table, const std::string& old_file) {
    HeadlessPlatform p;
    const std::string path(tervik::k_high_score_file);
    p.files[path] = old_file;
    check(p.overwrite_file_start(path, tervik::high_score_file_bytes(table)));
    const GameSession back = read_table(p.files[path]);
    for (std::size_t k = 0; k < 10; ++k) {
        check(back.score_values[k] == table.score_values[k]);
        check(back.score_names[k] == table.score_names[k]);
    }
}

// A scratch high.dat on disk for the whole run, removed with its folder at the end (by which time
// static strings are gone, hence the one that is never freed).
const std::string& scratch_file() {
    static const std::string* const path = new std::string([] {
        std::string folder =
            (std::filesystem::temp_directory_path() / "tervik-fuzz-XXXXXX").string();
        check(::mkdtemp(folder.data()) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(scratch_file()).parent_path(),
                                        ignored);
        });
        return folder + "/high.dat";
    }());
    return *path;
}

void check_real_reader(const std::string& file) {
    if (file.size() > tervik::k_max_read_bytes) return;  // the stand-in has no bound
    const std::string& path = scratch_file();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    check(out != nullptr);
    check(std::fwrite(file.data(), 1, file.size(), out) == file.size());
    check(std::fclose(out) == 0);
    const auto real = tervik::read_file_lines(path, tervik::k_high_score_lines);
    HeadlessPlatform p;
    p.files[path] = file;
    check(real.has_value() && *real == *p.read_file(path, tervik::k_high_score_lines));
}

// The reader drops CR and ends a line at LF or NUL, so a name with those bytes cannot survive
// the file.
std::string storable_name(std::string_view raw) {
    std::string name;
    for (char c : raw) {
        if (c != '\r' && c != '\n' && c != '\0') name.push_back(c);
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The whole input as one score line.
    check(tervik::parse_score_line(input) >= 0);
    check_plain_number(input);

    // The whole input as high.dat.
    const std::string file(input);
    const GameSession loaded = read_table(file);
    for (std::int32_t v : loaded.score_values) check(v >= 0);
    check_real_reader(file);

    // The table just read, written back over the file it came from.
    check_round_trip(loaded, file);

    // A table made from the input's bytes, written over the input as an older file.
    Bytes bytes(input);
    check_decimal(bytes.word(), bytes.byte() % 24);
    GameSession made;
    for (std::size_t k = 0; k < 10; ++k) {
        made.score_values[k] = static_cast<std::int32_t>(bytes.word() & 0x7FFFFFFFu);
        made.score_names[k] = storable_name(bytes.take(bytes.byte() % 40));
    }
    check_round_trip(made, file);
    return 0;
}
