// What every system's file store shares: which names are our temporary files (narrow names on
// POSIX, wide ones on Windows), and reading lines through whatever reads a system offers.
#include "platform/system/file_store_shared.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_store.h"

namespace tervik {
namespace {

TEST(SaveTempName, OnlyThePrefixAndSixLettersOrDigits) {
    struct Case {
        std::wstring name;
        bool ours;
    };
    const Case cases[] = {
        {L".tervik-save-aZ09xy", true},
        {L".tervik-save-aZ09x", false},    // too short
        {L".tervik-save-aZ09xyz", false},  // too long
        {L".tervik-save-aZ09x-", false},   // mkstemp never makes a dash
        {L".tervik-save-aZ09x.", false},
        {L".tervik-savE-aZ09xy", false},
        {L"xtervik-save-aZ09xy", false},
        {L"high.dat", false},
        // Wide characters whose low byte is a letter or the prefix's own: no temporary name of
        // ours, on a system with wide names.
        {L".tervik-save-aZ09x\u0161", false},  // U+0161: low byte 'a'
        {L"\u012Etervik-save-aZ09xy", false},  // U+012E: low byte '.'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_save_temp_name(std::wstring_view(c.name)), c.ours);
        bool ascii = true;
        std::string narrow;
        for (const wchar_t w : c.name) {
            ascii = ascii && w < 0x80;
            narrow += static_cast<char>(w);
        }
        if (ascii) {
            EXPECT_EQ(is_save_temp_name(std::string_view(narrow)), c.ours) << narrow;
        }
    }
    // A byte beyond ASCII in a narrow name (a UTF-8 or Latin-1 letter) is no letter of ours.
    EXPECT_FALSE(is_save_temp_name(std::string_view(".tervik-save-aZ09x\xE1")));
}

// Hands out `bytes` a few at a time, as a pipe or a slow disk may; fails once `fail_at` bytes
// have been handed out.
struct TrickleReader {
    std::string bytes;
    std::size_t fail_at = std::string::npos;
    std::size_t at = 0;
    std::optional<std::size_t> operator()(char* buffer, std::size_t size) {
        if (at >= fail_at) return std::nullopt;
        const std::size_t n = std::min({size, std::size_t{3}, bytes.size() - at});
        bytes.copy(buffer, n, at);
        at += n;
        return n;
    }
};

TEST(ReadLines, CountsLinesAcrossShortReadsAndFailsOnAFailedRead) {
    struct Case {
        std::string bytes;
        std::size_t max_lines;
        std::size_t fail_at;
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"one\ntwo\nthree\n", 2, std::string::npos, "one\ntwo\n"},
        {"one\ntwo", 5, std::string::npos, "one\ntwo"},
        {std::string("a\0b\nc", 5), 2, std::string::npos, std::string("a\0b\n", 4)},
        {"one\ntwo\n", 0, std::string::npos, ""},
        {"one\ntwo\nthree\n", 3, 6, std::nullopt},
        // Failing only after the lines asked for were read is no failure: nothing more is read.
        {"one\ntwo\nthree\n", 1, 6, "one\n"},
    };
    for (const Case& c : cases) {
        TrickleReader reader{c.bytes, c.fail_at};
        EXPECT_EQ(read_lines(std::ref(reader), c.max_lines), c.read)
            << c.bytes << " / " << c.max_lines;
    }
}

TEST(ReadLines, StopsAtTheSizeLimit) {
    std::size_t handed_out = 0;
    // One long line, longer than the limit; it ends, so that a store without a limit fails here
    // rather than filling the memory.
    const ReadSome long_line = [&](char* buffer, std::size_t size) -> std::optional<std::size_t> {
        if (handed_out >= 2 * k_max_read_bytes) return 0;
        std::fill_n(buffer, size, 'x');
        handed_out += size;
        return size;
    };
    const std::optional<std::string> read = read_lines(long_line, 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), k_max_read_bytes);
    EXPECT_EQ(handed_out, k_max_read_bytes);  // nothing asked for beyond the limit
}

}  // namespace
}  // namespace tervik
