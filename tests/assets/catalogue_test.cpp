// Checks the files the game embeds (dat/) and ships (data/high.dat), reading the files
// themselves: names, formats, sizes, sound parameters, the texts, and the few picture
// properties the game's drawing relies on (pure black is see-through).
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build must define TERVIK_SOURCE_DIR; full() puts it in front of the relative paths used
// throughout the tests.
const std::string kRoot = TERVIK_SOURCE_DIR;

// The kind decides which fields of an Entry mean something and which parameterised suite picks it
// up. Text entries belong to neither suite; their contents are tested by path further down.
enum class Kind { Png, Jpeg, Ogg, Text };

struct Entry {
    const char* path;
    Kind kind;
    int a;           // pictures: width; sounds: channels
    int b;           // pictures: height; sounds: sample rate
    double seconds;  // sounds only
};

// Test names and failure messages show the path, not the bytes of the record.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.path; }

// Adding or removing a file directly in dat/ means changing a row here and the count of 61 in the
// first test.
const std::vector<Entry>& catalogue() {
    static const std::vector<Entry> c = {
        {"dat/mitte.png", Kind::Png, 63, 63, 0},
        {"dat/back.jpg", Kind::Jpeg, 800, 600, 0},
        {"dat/blue.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/yellow.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/green.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/red.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/bluegreen.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/white.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/lila.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/orange.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/black.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/bunt.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/dynamite1.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/dynamite2.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/titel.jpg", Kind::Jpeg, 200, 350, 0},
        {"dat/aufbau1.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/aufbau2.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/nomove.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/explode.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/logo.png", Kind::Png, 250, 188, 0},
        {"dat/g_neues_spiel.png", Kind::Png, 300, 30, 0},
        {"dat/g_highscore.png", Kind::Png, 300, 30, 0},
        {"dat/g_optionen.png", Kind::Png, 300, 30, 0},
        {"dat/g_credits.png", Kind::Png, 300, 30, 0},
        {"dat/g_ende.png", Kind::Png, 300, 30, 0},
        {"dat/g_weiterspielen.png", Kind::Png, 300, 30, 0},
        {"dat/g_help.png", Kind::Png, 300, 30, 0},
        {"dat/g_help2.png", Kind::Png, 300, 30, 0},
        {"dat/soundan.png", Kind::Png, 300, 40, 0},
        {"dat/sound.png", Kind::Png, 300, 40, 0},
        {"dat/soundaus.png", Kind::Png, 300, 40, 0},
        {"dat/g_gameover.png", Kind::Png, 250, 50, 0},
        {"dat/g_neues_spiel2.png", Kind::Png, 300, 30, 0},
        {"dat/g_highscore2.png", Kind::Png, 300, 30, 0},
        {"dat/g_optionen2.png", Kind::Png, 300, 30, 0},
        {"dat/g_credits2.png", Kind::Png, 300, 30, 0},
        {"dat/g_ende2.png", Kind::Png, 300, 30, 0},
        {"dat/g_weiterspielen2.png", Kind::Png, 300, 30, 0},
        {"dat/blink.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/anim1.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/anim2.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/anim3.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/anim4.jpg", Kind::Jpeg, 25, 25, 0},
        {"dat/music.png", Kind::Png, 300, 57, 0},
        {"dat/musican.png", Kind::Png, 300, 57, 0},
        {"dat/musicaus.png", Kind::Png, 300, 57, 0},
        {"dat/hintergrund.png", Kind::Png, 300, 57, 0},
        {"dat/back4.jpg", Kind::Jpeg, 800, 600, 0},
        {"dat/back3.jpg", Kind::Jpeg, 800, 600, 0},
        {"dat/12.jpg", Kind::Jpeg, 75, 57, 0},
        {"dat/22.jpg", Kind::Jpeg, 75, 57, 0},
        {"dat/1.jpg", Kind::Jpeg, 75, 57, 0},
        {"dat/2.jpg", Kind::Jpeg, 75, 57, 0},
        {"dat/nomove.ogg", Kind::Ogg, 2, 11025, 0.52},
        {"dat/rowclear.ogg", Kind::Ogg, 2, 22050, 0.24},
        {"dat/blocdown.ogg", Kind::Ogg, 2, 44100, 0.57},
        {"dat/turn.ogg", Kind::Ogg, 2, 44100, 1.77},
        {"dat/menu.ogg", Kind::Ogg, 2, 44100, 1.77},
        {"dat/tervik.ogg", Kind::Ogg, 1, 44100, 172.15},
        {"dat/01.dat", Kind::Text, 0, 0, 0},
        {"dat/03.dat", Kind::Text, 0, 0, 0},
    };
    return c;
}

// Two kinds are taken so that PNG and JPEG files can share one suite; a caller wanting a single
// kind passes it twice.
std::vector<Entry> entries_of(Kind k1, Kind k2) {
    std::vector<Entry> out;
    for (const Entry& e : catalogue())
        if (e.kind == k1 || e.kind == k2) out.push_back(e);
    return out;
}

std::string full(const std::string& rel) { return kRoot + "/" + rel; }

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_bytes(const std::string& rel) {
    std::ifstream in(full(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines as the game's text reader sees them: split at LF, carriage returns dropped. A final
// line without a line break still counts; nothing after a final line break does.
std::vector<std::string> game_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    // So "a\r\nb" and "a\r\nb\r\n" both give two lines, and an empty file gives none.
    if (!bytes.empty() && bytes.back() != '\n') lines.push_back(cur);
    return lines;
}

// Rows run from top to bottom, three bytes to a pixel, with no padding between rows. A width of 0
// marks a picture that could not be decoded, so tests that only loop over pixels must check the
// size first or they would pass on nothing.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // In a picture 25 wide, pixel (3, 2) starts at byte (2 * 25 + 3) * 3 = 159. The coordinates
    // are not checked.
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    // The largest channel counts, not the perceived lightness: (0, 0, 255) is as bright as white
    // here, and 0 means that all three channels are 0.
    int brightest(int x, int y) const {
        const uint8_t* p = at(x, y);
        return std::max({p[0], p[1], p[2]});
    }
    bool pure_black(int x, int y) const { return brightest(x, y) == 0; }
};

Pixels decode_png(const std::string& rel) {
    png_image im;
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    std::memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    Pixels p;
    if (!png_image_begin_read_from_file(&im, full(rel).c_str())) return p;
    // The format has to be chosen between the two calls: PNG_IMAGE_SIZE is worked out from it, and
    // the second call converts grey, palette or alpha pictures to these three bytes per pixel.
    im.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(im));
    // The buffer already has its full size here, so a fresh Pixels is returned rather than a
    // half-filled one.
    if (!png_image_finish_read(&im, nullptr, p.rgb.data(), 0, nullptr)) return Pixels{};
    p.w = int(im.width);
    p.h = int(im.height);
    return p;
}

// The library only knows the address of mgr. It has to stay the first member, because the error
// handler casts that address back to a JpegError to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

Pixels decode_jpeg(const std::string& rel) {
    Pixels p;
    FILE* f = std::fopen(full(rel).c_str(), "rb");
    if (!f) return p;
    jpeg_decompress_struct d;
    JpegError err;
    d.err = jpeg_std_error(&err.mgr);
    // A broken file must fail the test, not end the process.
    err.mgr.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    jpeg_create_decompress(&d);
    // setjmp gives 0 on the way in and 1 when the error handler jumps back from one of the calls
    // below, so the decoder and the file are released here for every failure after this point.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        std::fclose(f);
        return Pixels{};
    }
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    // Reading the header picks a default output colour space and starting the decoder fixes it, so
    // the choice must be made between the two. It also guarantees the three bytes per pixel that
    // the buffer is sized for.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    // The output size is only settled once decompression has started.
    p.w = int(d.output_width);
    p.h = int(d.output_height);
    p.rgb.resize(size_t(p.w) * p.h * 3);
    while (d.output_scanline < d.output_height) {
        // Each scanline is decoded straight into its place in the buffer; the library advances
        // output_scanline itself, which is what ends the loop.
        JSAMPROW row = &p.rgb[size_t(d.output_scanline) * p.w * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return p;
}

Pixels decode(const std::string& rel) {
    // The name alone picks the decoder: whatever does not end in .png is read as JPEG.
    return rel.size() > 4 && rel.substr(rel.size() - 4) == ".png" ? decode_png(rel) : decode_jpeg(rel);
}

// Both sample lists hold one value per frame, so an index divided by the rate is a time in
// seconds. The flag becomes true only after the whole file has decoded; the other fields may be
// filled in even when it is false.
struct Audio {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    double seconds = 0;
    std::vector<float> first;  // channel 0, every frame
    std::vector<float> loudest;  // per frame, the largest magnitude over all channels
};

Audio decode_ogg(const std::string& rel) {
    Audio a;
    OggVorbis_File vf;
    if (ov_fopen(full(rel).c_str(), &vf) != 0) return a;
    vorbis_info* vi = ov_info(&vf, -1);
    a.channels = vi->channels;
    a.rate = vi->rate;
    a.seconds = ov_time_total(&vf, -1);
    int section = 0;
    for (;;) {
        float** pcm;
        // The return value counts frames per channel: 0 at the end of the file, negative for a
        // fault or a gap in the data. The buffers belong to the decoder and are good only until
        // the next read, so the samples are copied at once.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A gap could be skipped by reading on, but here it fails the file: ok is still false when
        // the result is returned.
        if (n < 0) {
            ov_clear(&vf);
            return a;
        }
        if (n == 0) break;
        a.first.insert(a.first.end(), pcm[0], pcm[0] + n);
        for (long i = 0; i < n; ++i) {
            float m = 0;
            for (int c = 0; c < a.channels; ++c) m = std::max(m, std::fabs(pcm[c][i]));
            a.loudest.push_back(m);
        }
    }
    ov_clear(&vf);
    a.ok = true;
    return a;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name and wants it
// unique within the suite. The extension is kept, so dat/g_help2.png becomes g_help2_png.
std::string test_name(const ::testing::TestParamInfo<Entry>& info) {
    std::string n = fs::path(info.param.path).filename().string();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

}  // namespace

TEST(Catalogue, DatHoldsExactlyTheCatalogueBesidesTheFontCredits) {
    // Without a fixed count, a row and its file could be dropped together and the comparison below
    // would still agree.
    ASSERT_EQ(catalogue().size(), 61u) << "the catalogue table itself is incomplete";
    std::set<std::string> expected;
    for (const Entry& e : catalogue()) expected.insert(e.path);
    std::set<std::string> found;
    for (const auto& de : fs::directory_iterator(full("dat"))) {
        std::string rel = "dat/" + de.path().filename().string();
        // Neither of these is required here; the language folders have their own tests below.
        if (rel == "dat/CREDITS.md" || rel == "dat/lang") continue;
        EXPECT_TRUE(de.is_regular_file()) << rel << " is not a plain file";
        found.insert(rel);
    }
    // Comparing in both directions names each missing and each surplus file, where one comparison
    // of the two sets would print them whole.
    for (const std::string& p : expected) EXPECT_TRUE(found.count(p)) << "missing: " << p;
    for (const std::string& p : found) EXPECT_TRUE(expected.count(p)) << "not in the catalogue: " << p;
}

class PictureFile : public ::testing::TestWithParam<Entry> {};

TEST_P(PictureFile, HasItsFormatAndPixelSize) {
    const Entry& e = GetParam();
    std::string bytes = read_bytes(e.path);
    ASSERT_GE(bytes.size(), 8u) << e.path;
    // The signature is compared separately because decode() trusts the extension. Eight bytes
    // identify a PNG and three a JPEG.
    if (e.kind == Kind::Png)
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << e.path << " is not a PNG";
    else
        EXPECT_EQ(bytes.substr(0, 3), std::string("\xff\xd8\xff", 3)) << e.path << " is not a JPEG";
    // A picture that does not decode comes back as 0 by 0 and fails here.
    Pixels p = decode(e.path);
    EXPECT_EQ(p.w, e.a) << e.path;
    EXPECT_EQ(p.h, e.b) << e.path;
}

INSTANTIATE_TEST_SUITE_P(Dat, PictureFile, ::testing::ValuesIn(entries_of(Kind::Png, Kind::Jpeg)), test_name);

class SoundFile : public ::testing::TestWithParam<Entry> {};

TEST_P(SoundFile, HasItsChannelsRateAndDurationAndDoesNotClip) {
    const Entry& e = GetParam();
    Audio a = decode_ogg(e.path);
    ASSERT_TRUE(a.ok) << e.path << " does not decode as Ogg Vorbis";
    EXPECT_EQ(a.channels, e.a) << e.path;
    EXPECT_EQ(a.rate, e.b) << e.path;
    EXPECT_NEAR(a.seconds, e.seconds, 0.010) << e.path;
    float peak = 0;
    // Only channel 0 is measured here; the effects' levels are tested over all channels further
    // down.
    for (float v : a.first) peak = std::max(peak, std::fabs(v));
    // A peak of -1 dBFS is about 0.891 of full scale. Total silence gives minus infinity and
    // passes this line, so the next one is needed to catch it.
    EXPECT_LE(20 * std::log10(peak), -1.0) << e.path << " peaks above -1 dBFS";
    EXPECT_GT(peak, 0.1f) << e.path << " is (nearly) silent";
}

INSTANTIATE_TEST_SUITE_P(Dat, SoundFile, ::testing::ValuesIn(entries_of(Kind::Ogg, Kind::Ogg)), test_name);

TEST(Music, EndFlowsIntoStartWithoutAJump) {
    Audio a = decode_ogg("dat/tervik.ogg");
    ASSERT_TRUE(a.ok);
    // The loop below starts one second before the end; a shorter file would make that index wrap
    // round.
    ASSERT_GT(a.first.size(), size_t(a.rate));
    // Typical step between neighbouring samples in the last second, against the step from
    // the last sample back to the first one.
    std::vector<float> steps;
    for (size_t i = a.first.size() - size_t(a.rate); i + 1 < a.first.size(); ++i)
        steps.push_back(std::fabs(a.first[i + 1] - a.first[i]));
    // Only the middle element is needed, so a full sort is avoided. The median is used because a
    // few sharp attacks in the last second would pull an average up and hide a click.
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    float typical = steps[steps.size() / 2];
    float seam = std::fabs(a.first.front() - a.first.back());
    // The jump may be three typical steps, but a quiet ending has tiny steps, so 0.01 is always
    // allowed: a typical step of 0.002 gives the limit 0.01, one of 0.02 gives 0.06.
    EXPECT_LE(seam, std::max(3 * typical, 0.01f)) << "the loop point clicks";
}

TEST(HelpText, IsTheHelpPageByteForByte) {
    // The blanks at some line ends and the spellings are part of the bytes compared, so they must
    // not be tidied here without changing the file.
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "Aus acht Richtungen fallen Steine auf das Oktogon in der Mitte.",
        "Liegen drei oder mehr gleichefarbige Steine neben- oder ueber-",
        "einander, so verschwinden diese. Das Spiel ist verloren, wenn ",
        "auf einem Stapel mehr als acht Steine sind. ",
        "",
        "Mit jedem Level des Spiels erhoeht sich die Geschwindigkeit. ",
        "",
        "Achtung:",
        "Im Laufe des Spiels kommen neue Steine dazu. Manche haben ",
        "spezielle Funktionen, die hilfreich, aber auch schaedlich ",
        "sein koennen.",
        "",
        "Steuerung:",
        "",
        "Pfeiltaste Links = Oktogon nach links drehen",
        "Pfeiltast Rechts = Oktogon nach rechts drehen",
        "SPACE = Steine abwerfen",
        "ESCAPE = Pause/Spielabbruch",
    };
    std::string bytes = read_bytes("dat/03.dat");
    EXPECT_EQ(bytes.size(), 618u);
    std::vector<std::string> lines = game_lines(bytes);
    // The counts must agree before the loop uses one index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    std::string joined;
    // Rebuilds the file from the expected lines, with a break before each line except the first.
    // game_lines() drops carriage returns, so the comparison line by line could not notice a
    // missing one.
    for (size_t i = 0; i < expected.size(); ++i) joined += (i ? "\r\n" : "") + expected[i];
    EXPECT_EQ(bytes, joined) << "line breaks must be CR LF, with none after the last line";
}

TEST(CreditsText, HasFourLinesThatFitTheScreenIn87Bytes) {
    std::string bytes = read_bytes("dat/01.dat");
    EXPECT_EQ(bytes.size(), 87u);
    std::vector<std::string> lines = game_lines(bytes);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "TERVIK V.0.5");
    size_t crlf = 0;
    // Four lines need three breaks. A lone LF would still split a line in game_lines() but is not
    // counted here.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) crlf += bytes[i] == '\r' && bytes[i + 1] == '\n';
    EXPECT_EQ(crlf, 3u) << "CR LF between the lines only";
    EXPECT_NE(bytes.back(), '\n');
    for (const std::string& l : lines) {
        EXPECT_FALSE(l.empty());
        // Drawn from x = 400 with 8-pixel glyphs: 50 characters reach the screen's edge.
        EXPECT_LE(l.size(), 50u) << l;
        for (char c : l) EXPECT_TRUE(c >= 32 && c < 127) << "not printable ASCII in: " << l;
    }
}

TEST(HighScores, ShippedTableReadsAsTenAscendingEntries) {
    std::string bytes = read_bytes("data/high.dat");
    std::vector<std::string> lines = game_lines(bytes);
    // Ten entries of two lines each: the score on the even index, the name on the odd one after
    // it.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the game ends every line with CR LF";
    // Starting below zero lets a first score of 0 pass. Equal neighbours pass as well, since the
    // scores only must not fall.
    long previous = -1;
    for (int k = 0; k < 10; ++k) {
        const std::string& score = lines[2 * k];
        const std::string& name = lines[2 * k + 1];
        ASSERT_FALSE(score.empty()) << "entry " << k;
        // Checked before the conversion, because std::stol throws on text without digits and
        // silently stops at a letter after them.
        for (char c : score) ASSERT_TRUE(c >= '0' && c <= '9') << "score line of entry " << k << ": " << score;
        EXPECT_TRUE(score == "0" || score[0] != '0') << "leading zero in entry " << k;
        long value = std::stol(score);
        EXPECT_GE(value, previous) << "entry " << k << " is lower than the one below it";
        previous = value;
        EXPECT_FALSE(name.empty()) << "entry " << k;
        EXPECT_LE(name.size(), 20u) << name;
    }
}

// The game keys out pure black: a stone must have none, and nothing close to it either,
// or it would look like a hole in the stack.
TEST(PictureContent, StonesAreSolidWithoutNearBlackPixels) {
    const char* stones[] = {"blue",    "green",     "red",       "yellow",  "white",  "bluegreen",
                            "lila",    "orange",    "black",     "bunt",    "dynamite1", "dynamite2",
                            "aufbau1", "aufbau2",   "nomove",    "explode"};
    for (const char* s : stones) {
        std::string rel = std::string("dat/") + s + ".jpg";
        Pixels p = decode(rel);
        // Besides fixing the size this catches a picture that did not decode; with no pixels to
        // visit, darkest would stay 255 and pass.
        ASSERT_EQ(p.w, 25) << rel;
        // Each pixel is judged by its strongest channel, so (0, 0, 40) is far enough from black,
        // while (20, 20, 20) is not.
        int darkest = 255;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) darkest = std::min(darkest, p.brightest(x, y));
        EXPECT_GE(darkest, 32) << rel << " has a pixel too close to see-through black";
    }
}

// Captions, thumbnails, octagon and logo are drawn over the backgrounds: their surroundings
// must be exact black so that they vanish, while the picture itself shows something.
TEST(PictureContent, OverlaysStandOnExactBlack) {
    std::vector<std::string> overlays = {"dat/mitte.png", "dat/logo.png", "dat/g_gameover.png",
                                         "dat/1.jpg",     "dat/2.jpg",    "dat/12.jpg", "dat/22.jpg"};
    // Beyond the fixed list, pictures are picked by the g_ prefix or by a height of 40 or 57,
    // which in the catalogue are the sound and music captions. A new caption of another name and
    // height has to be listed by hand.
    for (const Entry& e : catalogue()) {
        std::string name = fs::path(e.path).filename().string();
        if (e.kind == Kind::Png && (name.rfind("g_", 0) == 0 || e.b == 40 || e.b == 57))
            overlays.push_back(e.path);
    }
    for (const std::string& rel : overlays) {
        Pixels p = decode(rel);
        ASSERT_GT(p.w, 0) << rel;
        // Four corners stand for the surroundings here; the language versions of the captions are
        // checked along their whole edge further down.
        for (auto [x, y] : {std::pair{0, 0}, {p.w - 1, 0}, {0, p.h - 1}, {p.w - 1, p.h - 1}})
            EXPECT_TRUE(p.pure_black(x, y)) << rel << " corner " << x << "," << y;
        // Correct corners alone would also fit an entirely black picture, so more than 40 clearly
        // bright pixels are asked for as well.
        int bright = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) bright += p.brightest(x, y) > 150;
        EXPECT_GT(bright, 40) << rel << " shows (almost) nothing";
    }
}

TEST(PictureContent, BurstBlotGrowsUntilItCoversAlmostAll) {
    // Counts the see-through pixels. A frame that does not decode has none and so fails the growth
    // check below.
    auto holes = [](const std::string& rel) {
        Pixels p = decode(rel);
        int n = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) n += p.pure_black(x, y);
        return n;
    };
    Pixels flash = decode("dat/blink.jpg");
    ASSERT_EQ(flash.w, 25);
    int dim = 255;
    // Looks at the 19 by 19 pixels inside a border three wide. The weakest channel counts here,
    // unlike in brightest(), so a strongly tinted flash fails too.
    for (int y = 3; y < 22; ++y)
        for (int x = 3; x < 22; ++x) dim = std::min(dim, int(*std::min_element(flash.at(x, y), flash.at(x, y) + 3)));
    EXPECT_GE(dim, 220) << "the flash should be almost white";
    int previous = holes("dat/blink.jpg");
    EXPECT_EQ(previous, 0);
    // Each frame must have strictly more holes than the one before; the first is measured against
    // the flash, which has none.
    for (int i = 1; i <= 4; ++i) {
        int n = holes("dat/anim" + std::to_string(i) + ".jpg");
        EXPECT_GT(n, previous) << "anim" << i;
        previous = n;
    }
    // The frame has 25 * 25 = 625 pixels, and the integer arithmetic puts the lower limit at 437.
    EXPECT_GE(previous, 625 * 7 / 10) << "the last frame should be mostly hole";
    EXPECT_LT(previous, 625) << "but not entirely";
}

// The HUD prints white digits into these boxes, so they must be black where the game
// expects them and framed by something lighter.
TEST(PictureContent, BackgroundsCarryTheHudBoxesExactlyWhereTheHudWrites) {
    struct Box {
        int x0, x1, y0, y1;
    };
    // Both ends are included, so the first box is 42 pixels wide and 31 high. The numbers repeat
    // where the HUD draws, and have to follow if it moves.
    const Box boxes[] = {{74, 115, 309, 339}, {61, 132, 398, 428}, {27, 171, 482, 512}};
    std::vector<std::string> backgrounds;
    // The four folders with three pictures each make twelve backgrounds, so a translated
    // background cannot shift its boxes unnoticed.
    for (const char* folder : {"dat/", "dat/lang/en/", "dat/lang/fr/", "dat/lang/it/"})
        for (const char* name : {"back.jpg", "back4.jpg", "back3.jpg"}) backgrounds.push_back(std::string(folder) + name);
    for (const std::string& rel : backgrounds) {
        Pixels p = decode(rel);
        ASSERT_EQ(p.w, 800) << rel;
        for (const Box& b : boxes) {
            // The brightest pixel decides, since one light speck would show behind a digit. Up to
            // 24 is allowed because JPEG rarely keeps flat black exact.
            int worst = 0;
            for (int y = b.y0; y <= b.y1; ++y)
                for (int x = b.x0; x <= b.x1; ++x) worst = std::max(worst, p.brightest(x, y));
            EXPECT_LE(worst, 24) << rel << " box at " << b.x0 << "," << b.y0 << " is not black";
            // Averages a frame of lines lying six pixels outside the box; its corners count twice.
            // For the first box that is 2 * (54 + 43) = 194 samples. An average is enough, because
            // a box drawn too large would darken whole sides of the frame.
            long sum = 0, n = 0;
            for (int x = b.x0 - 6; x <= b.x1 + 6; ++x) sum += p.brightest(x, b.y0 - 6) + p.brightest(x, b.y1 + 6), n += 2;
            for (int y = b.y0 - 6; y <= b.y1 + 6; ++y) sum += p.brightest(b.x0 - 6, y) + p.brightest(b.x1 + 6, y), n += 2;
            EXPECT_GT(sum / n, 60) << rel << " box at " << b.x0 << "," << b.y0 << " is larger than its place";
        }
    }
}

// Each language's own files: the lettered pictures, the backgrounds with their HUD labels, and
// the help and credits pages, every one standing in for the German file of the same name.
const char* const kLanguages[] = {"en", "fr", "it"};

// Seven captions in two pictures each and thirteen single files make 27 names, given without a
// folder so that the same list serves the German files and each language.
std::vector<std::string> language_variants() {
    std::vector<std::string> names;
    for (const char* n : {"g_neues_spiel", "g_highscore", "g_optionen", "g_credits", "g_ende", "g_weiterspielen",
                          "g_help"}) {
        names.push_back(std::string(n) + ".png");
        names.push_back(std::string(n) + "2.png");
    }
    for (const char* n : {"g_gameover.png", "sound.png", "soundan.png", "soundaus.png", "music.png", "musican.png",
                          "musicaus.png", "hintergrund.png", "back.jpg", "back4.jpg", "back3.jpg", "03.dat", "01.dat"})
        names.push_back(n);
    return names;
}

TEST(LanguageFiles, EachLanguageHasEveryVariantAndNothingElse) {
    const std::vector<std::string> names = language_variants();
    // Comparing whole sets finds a missing file and a surplus one alike.
    const std::set<std::string> expected(names.begin(), names.end());
    for (const char* lang : kLanguages) {
        std::set<std::string> found;
        for (const auto& de : fs::directory_iterator(full(std::string("dat/lang/") + lang)))
            found.insert(de.path().filename().string());
        EXPECT_EQ(found, expected) << lang;
    }
    // The folders themselves are compared too, so a new language has to be added to kLanguages,
    // which also brings it under the tests that follow.
    std::set<std::string> languages;
    for (const auto& de : fs::directory_iterator(full("dat/lang"))) languages.insert(de.path().filename().string());
    EXPECT_EQ(languages, std::set<std::string>(std::begin(kLanguages), std::end(kLanguages)));
}

TEST(LanguageFiles, PicturesHaveTheGermanFormatAndSizeAndNothingIsCutOff) {
    for (const char* lang : kLanguages) {
        for (const std::string& name : language_variants()) {
            // The text pages are left to the next test.
            if (name.size() < 4 || name.substr(name.size() - 4) == ".dat") continue;
            const std::string rel = std::string("dat/lang/") + lang + "/" + name;
            const std::string german = "dat/" + name;
            // Three bytes are enough to tell a PNG from a JPEG.
            EXPECT_EQ(read_bytes(rel).substr(0, 3), read_bytes(german).substr(0, 3)) << rel << ": another format";
            const Pixels p = decode(rel), g = decode(german);
            EXPECT_EQ(p.w, g.w) << rel;
            EXPECT_EQ(p.h, g.h) << rel;
            // Only the PNG captions stand on black; the JPEG files in the list are full
            // backgrounds that reach their edges.
            if (name.substr(name.size() - 4) != ".png") continue;
            // The lettering is drawn on pure black, which the game shows as see-through: ink on
            // the outermost pixels means a word ran off its picture.
            int ink = 0;
            // Corner pixels are counted twice over the two loops, which does not matter when the
            // expected total is 0.
            for (int x = 0; x < p.w; ++x) ink += !p.pure_black(x, 0) + !p.pure_black(x, p.h - 1);
            for (int y = 0; y < p.h; ++y) ink += !p.pure_black(0, y) + !p.pure_black(p.w - 1, y);
            EXPECT_EQ(ink, 0) << rel << " is cut off at its edge";
            long lit = 0;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) lit += !p.pure_black(x, y);
            // One pixel in fifty has to be lit: 180 of the 9000 in a caption of 300 by 30.
            EXPECT_GT(lit, p.w * p.h / 50) << rel << " carries (nearly) no lettering";
        }
    }
}

TEST(LanguageFiles, PagesFillTheGermanPlaceInLettersTheFontHas) {
    const struct {
        const char* name;
        size_t max_chars;  // from the page's left edge to the screen's
    } pages[] = {{"03.dat", 68}, {"01.dat", 50}};
    for (const char* lang : kLanguages) {
        for (const auto& page : pages) {
            const std::string rel = std::string("dat/lang/") + lang + "/" + page.name;
            const std::string bytes = read_bytes(rel);
            const std::vector<std::string> lines = game_lines(bytes);
            // Only the number of lines must match the German page; the lengths are free up to the
            // limit.
            EXPECT_EQ(lines.size(), game_lines(read_bytes(std::string("dat/") + page.name)).size()) << rel;
            EXPECT_NE(bytes, read_bytes(std::string("dat/") + page.name)) << rel << " is the German page";
            EXPECT_NE(bytes.back(), '\n') << rel;
            // One byte is one letter here, so size() is the width in characters. Bytes from 0x7F
            // to 0xBF are refused, which is what exposes UTF-8: an e with an acute accent is C3 A9
            // there, and the second byte falls into that gap.
            for (const std::string& l : lines) {
                EXPECT_LE(l.size(), page.max_chars) << rel << ": " << l;
                // Latin-1 letters, one byte each; UTF-8 would show as two wrong letters.
                for (unsigned char c : l)
                    EXPECT_TRUE((c >= 32 && c < 127) || c >= 0xC0) << rel << " has byte " << int(c) << " in: " << l;
            }
        }
    }
}

// The effects play over the music and over each other: with their peaks near -6 dBFS a few
// of them at once stay clear of full scale. The refused-turn buzz repeats every 200 ms
// while a key is held, so it must stay softer than the rest.
TEST(EffectSounds, PeakNearMinusSixDecibelsAndTheNoMoveBuzzStaysSoft) {
    // Both limits are peak levels in dBFS. The lower one matters as well: an effect that is too
    // soft fails just like one that is too loud.
    struct Level {
        const char* path;
        double lowest_db, highest_db;
    };
    const Level levels[] = {{"dat/rowclear.ogg", -7.5, -5.0},
                            {"dat/blocdown.ogg", -7.5, -5.0},
                            {"dat/turn.ogg", -7.5, -5.0},
                            {"dat/menu.ogg", -7.5, -5.0},
                            {"dat/nomove.ogg", -13.0, -9.0}};
    for (const Level& l : levels) {
        Audio a = decode_ogg(l.path);
        ASSERT_TRUE(a.ok) << l.path;
        // The peak is taken over all channels, because either side of a stereo file can be the one
        // nearest full scale.
        float peak = *std::max_element(a.loudest.begin(), a.loudest.end());
        // Half of full scale gives about -6 dB.
        double db = 20 * std::log10(peak);
        EXPECT_GE(db, l.lowest_db) << l.path;
        EXPECT_LE(db, l.highest_db) << l.path;
    }
    // Mean level rather than peak, since a short peak says little about how loud a sound seems.
    // The mean of squares is a power, hence the factor 10; it gives the same figure as 20 times
    // the logarithm of its root.
    auto rms_db = [](const Audio& a) {
        double sum = 0;
        for (float v : a.first) sum += double(v) * v;
        return 10 * std::log10(sum / double(a.first.size()));
    };
    Audio buzz = decode_ogg("dat/nomove.ogg"), music = decode_ogg("dat/tervik.ogg");
    ASSERT_TRUE(buzz.ok && music.ok);
    EXPECT_LE(rms_db(buzz), rms_db(music)) << "the refused-turn buzz is louder than the music";
}

// Menu keys and turns come in quick runs: the sound must start at once and be gone well
// before the next key, or the clicks smear into each other.
TEST(EffectSounds, QuickEffectsHitAtOnceAndDieWithinFourTenthsOfASecond) {
    for (const char* path : {"dat/menu.ogg", "dat/turn.ogg"}) {
        Audio a = decode_ogg(path);
        ASSERT_TRUE(a.ok) << path;
        auto peak_at = std::max_element(a.loudest.begin(), a.loudest.end());
        // The index counts frames, so dividing by the rate gives seconds. At 44100 Hz the limit of
        // 0.020 s is 882 frames.
        double peak_seconds = double(peak_at - a.loudest.begin()) / a.rate;
        EXPECT_LT(peak_seconds, 0.020) << path << " peaks late";
        size_t tail = size_t(0.4 * a.rate);
        // The file must reach past 0.4 s, or the search below would have an empty range and no
        // element to read.
        ASSERT_LT(tail, a.loudest.size());
        float after = *std::max_element(a.loudest.begin() + long(tail), a.loudest.end());
        // A thousandth of the peak is 60 dB below it. Everything after 0.4 s has to stay under
        // that, not just the sample at that moment.
        EXPECT_LT(after, *peak_at * 0.001f) << path << " still sounds after 0.4 s";
    }
}

// The landing is the sound heard most often. Laptop speakers play little below a few hundred
// hertz, so its attack must carry a click in the 1-3 kHz band, not only a low thump.
TEST(EffectSounds, LandingClicksInTheRangeSmallSpeakersPlay) {
    Audio a = decode_ogg("dat/blocdown.ogg");
    ASSERT_TRUE(a.ok);
    // RBJ band-pass round 1.73 kHz (the geometric middle of 1 and 3 kHz), about 1.6 octaves wide.
    const double pi = 3.14159265358979323846, f0 = 1732, q = 0.87;
    // Every coefficient is divided by a0 so that the loop needs no division. w is the centre
    // frequency as an angle per sample, which ties the filter to the file's own rate.
    double w = 2 * pi * f0 / double(a.rate), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    // The filter starts from silence. Both peaks are gathered over the same samples, so their
    // ratio does not depend on how loud the file is.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, band_peak = 0, peak = 0;
    // The first 50 ms, about 2205 samples at 44100 Hz.
    size_t attack = size_t(0.05 * double(a.rate));
    ASSERT_GT(a.first.size(), attack);
    for (size_t i = 0; i < attack; ++i) {
        // The band-pass has no term for x1, which is kept only to become x2 one sample later.
        double x = a.first[i], y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must move first; the other way round both would hold the newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        band_peak = std::max(band_peak, std::fabs(y));
        peak = std::max(peak, std::fabs(x));
    }
    // The filter passes its centre frequency at full strength, so the ratio is the band's share of
    // the attack: -12 dB asks for a little over a quarter of the peak.
    EXPECT_GT(20 * std::log10(band_peak / peak), -12.0)
        << "the landing's attack is nearly all bass";
}

// The blot of a burst frame is a hole: every pixel of it must decode to exact black, and what
// borders it must be clearly lighter, or JPEG leaves a crust of nearly black specks that the
// game draws as dirt over whatever lies behind.
TEST(PictureContent, BurstFramesAreExactHolesOrClearlyNotBlack) {
    for (int i = 1; i <= 4; ++i) {
        std::string rel = "dat/anim" + std::to_string(i) + ".jpg";
        Pixels p = decode(rel);
        // An undecoded picture would have no murky pixels and pass, so the size is asserted first.
        ASSERT_EQ(p.w, 25) << rel;
        int murky = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                int b = p.brightest(x, y);
                // Values from 1 to 39 are refused, while 0 is a hole and 40 or more belongs to the
                // visible part.
                murky += b > 0 && b < 40;
            }
        EXPECT_EQ(murky, 0) << rel << " has pixels that are nearly, but not quite, black";
    }
}

namespace {

// Colour science for the stone faces: sRGB to CIELAB (D65), the CIEDE2000 difference, and the
// Machado, Oliveira and Fernandes (2009) simulation of full dichromacy, applied in linear RGB.
struct Lab {
    // Lightness runs from 0 to about 100; a and b are both near 0 for greys.
    double l, a, b;
};

// Takes a channel from 0 to 255 and gives light intensity from 0 to 1. Mixing colours by a matrix
// is only meaningful on intensities, not on encoded values.
double to_linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double to_encoded(double v) {
    // The matrices can leave the range: pure blue under protanopia gets a red of about -0.205. It
    // is cut to 0, as a negative base would turn the power into NaN.
    v = std::clamp(v, 0.0, 1.0);
    return 255.0 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

using Matrix = std::array<std::array<double, 3>, 3>;
using Rgb8 = std::array<double, 3>;

// Decodes, applies the matrix and encodes again, so the result can go to to_lab() like any stone
// colour. The identity matrix gives the input back apart from rounding.
Rgb8 simulate(const Rgb8& c, const Matrix& m) {
    Rgb8 lin{to_linear(c[0]), to_linear(c[1]), to_linear(c[2])}, out{};
    for (int i = 0; i < 3; ++i)
        out[i] = to_encoded(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]);
    return out;
}

Lab to_lab(const Rgb8& c) {
    double r = to_linear(c[0]), g = to_linear(c[1]), b = to_linear(c[2]);
    // x and z are divided by the white point's values, and y needs no divisor since its weights
    // add up to 1. White therefore comes out near lightness 100 with a and b near 0.
    double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        // The cube root grows infinitely steep towards 0, so a straight line replaces it for dark
        // colours. The two meet at t = 216/24389, where both give 6/29.
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double ciede2000(const Lab& p, const Lab& q) {
    const double pi = 3.14159265358979323846, deg = pi / 180;
    double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cm = (c1 + c2) / 2;
    // Stretches the a axis for weak colours: g is close to 0.5 near grey and fades to almost 0 for
    // strong ones. The primed values below are built on the stretched axis.
    double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
    double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    // Turns the range of atan2 into 0 to 360 degrees, so -90 becomes 270. For a grey both
    // arguments are 0 and the hue is 0.
    auto hue = [&](double b, double a) {
        double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    double dl = q.l - p.l, dc = c2p - c1p, dh = 0;
    // A grey has no hue, so when either colour is one, the hue difference stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 the plain difference is -340, which
        // becomes 20.
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    double dhh = 2 * std::sqrt(c1p * c2p) * std::sin(dh * deg / 2);
    // The plain sum is the right mean hue when one colour is grey, because the grey adds 0 and the
    // other's hue remains.
    double lm = (p.l + q.l) / 2, cmp = (c1p + c2p) / 2, hm = h1 + h2;
    if (c1p * c2p != 0) {
        // Two hues more than 180 apart have their mean on the far side of zero: 350 and 10 add up
        // to 360, and (360 - 360) / 2 gives 0 instead of 180.
        if (std::fabs(h1 - h2) <= 180)
            hm = (h1 + h2) / 2;
        else
            hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos((hm - 30) * deg) + 0.24 * std::cos(2 * hm * deg) +
               0.32 * std::cos((3 * hm + 6) * deg) - 0.20 * std::cos((4 * hm - 63) * deg);
    // The correction peaks at 30 degrees for a mean hue of 275, in the blues, and dies away
    // quickly on both sides. It feeds rt, which links the chroma and hue terms in the final sum.
    double dtheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    double rc = 2 * std::sqrt(std::pow(cmp, 7) / (std::pow(cmp, 7) + std::pow(25.0, 7)));
    // Smallest at a mean lightness of 50, so the same step in lightness weighs less between very
    // dark or very light colours.
    double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t;
    double rt = -std::sin(2 * dtheta * deg) * rc;
    return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dhh / sh, 2) +
                     rt * (dc / sc) * (dhh / sh));
}

// A stone's face: the mean colour of the square ring of pixels eight steps from the centre,
// which lies inside the bevel and outside the symbol.
Rgb8 face_colour(const Pixels& p) {
    Rgb8 sum{};
    int n = 0;
    // The ring has 64 pixels in a picture of 25 by 25. The centre (12, 12) is fixed, so the caller
    // must check the size first; an empty picture would leave n at 0 for the division below.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (std::max(std::abs(x - 12), std::abs(y - 12)) == 8) {
                for (int c = 0; c < 3; ++c) sum[c] += p.at(x, y)[c];
                ++n;
            }
    for (double& v : sum) v /= n;
    return sum;
}

}  // namespace

// Published reference pairs (Sharma, Wu and Dalal 2005), so a slip in the formula cannot
// make the stone test below pass or fail for the wrong reason.
TEST(ColourDifference, Ciede2000MatchesReferencePairs) {
    struct Pair {
        Lab p, q;
        double expected;
    };
    // The second pair contains a pure grey and so takes the branch for colours without a hue.
    const Pair pairs[] = {{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
                          {{50, 0, 0}, {50, -1, 2}, 2.3669},
                          {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
                          {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}};
    for (const Pair& pr : pairs) {
        // Swapping the colours must not change the distance, which checks the signs and the hue
        // mean in both directions. The tolerance fits the four decimals of the expected values.
        EXPECT_NEAR(ciede2000(pr.p, pr.q), pr.expected, 1e-4);
        EXPECT_NEAR(ciede2000(pr.q, pr.p), pr.expected, 1e-4);
    }
}

// About one man in twelve sees colours with one cone type missing or shifted. The nine colour
// stones carry symbols as well, but their faces alone must stay clearly apart for everyone.
TEST(PictureContent, StoneFacesStayApartForNormalAndColourBlindSight) {
    // Normal sight goes through the same path as the others, so one loop covers all four cases.
    const Matrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // In each of the three matrices every row adds up to about 1, so greys pass through unchanged.
    const Matrix protanopia{{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
    const Matrix deuteranopia{{{0.367322, 0.860646, -0.227968},
                               {0.280085, 0.672501, 0.047413},
                               {-0.011820, 0.042940, 0.968881}}};
    const Matrix tritanopia{{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};
    struct Sight {
        const char* name;
        const Matrix* m;
        double least;
    };
    // Losing one cone type brings many colours closer together, so half the normal distance is
    // accepted there.
    const Sight sights[] = {{"normal", &identity, 20},
                            {"protanopia", &protanopia, 10},
                            {"deuteranopia", &deuteranopia, 10},
                            {"tritanopia", &tritanopia, 10}};
    // Black has to stay last, since the final check reads it as faces.back(). The order also ties
    // each face to the name in a failure message.
    const char* stones[] = {"blue",  "yellow", "green",  "red",  "bluegreen",
                            "white", "lila",   "orange", "black"};
    std::vector<Rgb8> faces;
    for (const char* s : stones) {
        Pixels p = decode(std::string("dat/") + s + ".jpg");
        ASSERT_EQ(p.w, 25) << s;
        faces.push_back(face_colour(p));
    }
    for (const Sight& sight : sights) {
        // Starting j after i visits each of the 36 pairs once, which is enough because the
        // difference is symmetric.
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j) {
                // Both faces pass through the same simulation before they are compared, so the
                // distance is the one that viewer would see.
                double d = ciede2000(to_lab(simulate(faces[i], *sight.m)),
                                     to_lab(simulate(faces[j], *sight.m)));
                EXPECT_GE(d, sight.least) << stones[i] << " vs " << stones[j] << ", " << sight.name;
            }
    }
    // The dark stone must read as dark, not as the grey of the octagon and brackets.
    EXPECT_LT(*std::max_element(faces.back().begin(), faces.back().end()), 64) << "black.jpg";
}
