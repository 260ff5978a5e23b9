// Typed text and message-box texts: well-formed UTF-8 is decoded, everything malformed is
// refused, and Latin-1 is converted only when the text is no valid UTF-8.
#include "platform/sdl/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tervik {
namespace {

struct Decoding {
    const char* what;
    std::string bytes;
    bool valid;
    std::vector<char32_t> code_points;  // what is left after every malformed byte is skipped
};

void PrintTo(const Decoding& d, std::ostream* os) {
    *os << d.what;
}

class Utf8Decoding : public ::testing::TestWithParam<Decoding> {};

TEST_P(Utf8Decoding, ValidityAndCodePoints) {
    const Decoding& d = GetParam();
    EXPECT_EQ(is_valid_utf8(d.bytes), d.valid) << d.what;
    EXPECT_EQ(utf8_code_points(d.bytes), d.code_points) << d.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(Decoding{"ascii", "Ab 1", true, {'A', 'b', ' ', '1'}},
                      Decoding{"one of each length",
                               "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
                               true,
                               {'a', 0xE4, 0x20AC, 0x1F600}},
                      Decoding{"the last character there is", "\xF4\x8F\xBF\xBF", true, {0x10FFFF}},
                      Decoding{"the shortest forms at each length",
                               "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80",
                               true,
                               {0x80, 0x800, 0x10000}},
                      Decoding{"overlong two bytes", "\xC0\x80x\xC1\xBF", false, {'x'}},
                      Decoding{"overlong three bytes", "\xE0\x80\xAF", false, {}},
                      Decoding{"overlong four bytes", "\xF0\x8F\xBF\xBF", false, {}},
                      Decoding{"truncated at the end", "ok\xE2\x82", false, {'o', 'k'}},
                      Decoding{"truncated before an ascii byte", "\xC3(", false, {'('}},
                      Decoding{"stray continuation", "\x80z", false, {'z'}},
                      Decoding{"surrogates", "\xED\xA0\x80\xED\xBF\xBF", false, {}},
                      Decoding{"just beyond U+10FFFF", "\xF4\x90\x80\x80", false, {}},
                      Decoding{"a lead for beyond U+10FFFF", "\xF5\x80\x80\x80", false, {}},
                      Decoding{"no such lead byte", "\xF8\xFF", false, {}},
                      Decoding{"empty", "", true, {}}));

TEST(Utf8, DecodesOneCharacterAndItsLength) {
    const std::string text = "x\xE2\x82\xAC";
    const auto euro = decode_utf8_char(text, 1);
    ASSERT_TRUE(euro.has_value());
    EXPECT_EQ(euro->code, 0x20AC);
    EXPECT_EQ(euro->length, 3u);
    EXPECT_FALSE(decode_utf8_char(text, 2).has_value());  // in the middle of it
    EXPECT_FALSE(decode_utf8_char(text, 4).has_value());  // past the end
}

TEST(Utf8, ConvertsLatin1OnlyWhenTheTextIsNoUtf8) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        // The game's messages, whose names may come in either form.
        {"Konnte Highscore nicht \xC3\xB6"
         "ffnen",
         "Konnte Highscore nicht \xC3\xB6"
         "ffnen"},
        {"J\xF6rg", "J\xC3\xB6rg"},
        {"\xFF\xA0", "\xC3\xBF\xC2\xA0"},
        // Looks like UTF-8 but is not: an overlong form must not reach a message box as it is.
        {"\xC0\x80", "\xC3\x80\xC2\x80"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(as_utf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tervik
