// tervik-scores as players and attackers meet it: the real program on 127.0.0.1, on a real
// SQLite file and a real PostgreSQL, every upload replayed before it is ranked.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/replay/replay_format.h"
#include "replay_driver.h"
#include "server_harness.h"

namespace tervik::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sends games to running servers over HTTP and checks the answers, the table and the files that
// come back. `WorldTable` gives each test an empty store and runs it once for each `Backend`;
// `OnSqlite` reuses that setup for SQLite alone. A test starts one or more servers on its store,
// uploads golden recordings or games made by `drive`, and reads the result through the same public
// addresses. Status 201 marks a game that is new to the table and 200 one that was already there,
// and many of the checks rest on that difference.
enum class Backend { sqlite, postgresql };

// `name` may hold a subfolder, as in "format1/level-change".
std::string golden(const std::string& name) {
    return read_file(golden_folder() / (name + ".tvr"));
}

replay::Recording decoded(const std::string& bytes) {
    std::string error;
    auto r = replay::decode_file(bytes, error);
    EXPECT_TRUE(r) << error;
    return r ? *r : replay::Recording{};
}

// Each test gets an empty store of its own: a new database in the PostgreSQL cluster the suite
// shares, or a new folder for SQLite. `start` can be called several times in a test, and its
// servers then share that store.
class WorldTable : public ::testing::TestWithParam<Backend> {
protected:
    static void TearDownTestSuite() { postgres_.reset(); }

    void SetUp() override {
        if (GetParam() == Backend::postgresql) {
            // Once the programs are found missing the reason stays, and later tests skip without
            // searching again.
            if (!postgres_ && postgres_missing_.empty()) {
                postgres_ = PostgresCluster::start(postgres_missing_);
            }
            if (!postgres_) GTEST_SKIP() << postgres_missing_;
            store_ = {"--database", postgres_->new_database()};
        } else {
            char folder[] = "/tmp/tervik-scores-test.XXXXXX";
            ASSERT_TRUE(mkdtemp(folder));
            folder_ = folder;
            store_ = {"--data", folder_.string()};
        }
    }
    // The test's servers are locals and have been stopped by now, so none of them still uses the
    // folder. On PostgreSQL `folder_` stays empty.
    void TearDown() override {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }

    // Limits far above what a test sends, unless a test sets its own.
    std::unique_ptr<ScoreServerProcess> start(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = store_;
        for (const char* a : {"--workers", "2", "--queue", "64", "--uploads-per-minute", "100000",
                              "--upload-burst", "1000"}) {
            args.emplace_back(a);
        }
        // A test's own options come last and so follow a default of the same name; this counts on
        // the server taking the later value.
        args.insert(args.end(), extra.begin(), extra.end());
        return ScoreServerProcess::start(args);
    }

    std::vector<std::string> store_;
    fs::path folder_;
    static inline std::unique_ptr<PostgresCluster> postgres_;
    static inline std::string postgres_missing_;
};

TEST_P(WorldTable, GoldenGamesAreRankedBestFirstAndServedBackByteForByte) {
    const auto server = start();
    ASSERT_TRUE(server);
    std::map<std::int64_t, std::string> sent;  // id -> the file
    for (const std::string name : {"short", "long", "special-stones", "level-change",
                                   "name-entered", "format1/level-change"}) {
        const std::string bytes = golden(name);
        // What the recording claims about itself; the server's answer must agree with it.
        const replay::Header h = decoded(bytes).header;
        const Reply r = server->upload(name, bytes);
        ASSERT_EQ(r.status, 201) << name << ": " << r.body;
        const json j = r.json();
        EXPECT_EQ(j["score"], h.score) << name;
        EXPECT_EQ(j["rows"], h.rows) << name;
        EXPECT_EQ(j["level"], h.level) << name;
        sent[j["id"].get<std::int64_t>()] = bytes;
    }
    ASSERT_EQ(sent.size(), 6u);

    // Sent again under another name: the same game, not listed twice.
    const Reply again = server->upload("again", golden("long"));
    // 200 instead of 201 says that the game was already there; its first name "long" stays, as the
    // table shows below.
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json()["rank"], 1);

    const json table = server->get("/api/table").json();
    ASSERT_EQ(table.size(), 6u) << table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i]["rank"], i + 1);
        if (i > 0) {
            EXPECT_GE(table[i - 1]["score"], table[i]["score"]);
        }
    }
    EXPECT_EQ(table[0]["name"], "long");
    EXPECT_EQ(table[0]["id"], again.json()["id"]);
    EXPECT_EQ(table[0]["score"], 27680);
    EXPECT_EQ(table[0]["rows"], 48);
    EXPECT_EQ(table[0]["level"], 4);

    for (const auto& [id, bytes] : sent) {
        const Reply file = server->get("/api/games/" + std::to_string(id) + ".tvr");
        EXPECT_EQ(file.status, 200);
        // Compared with == inside EXPECT_TRUE, so that a failure does not print the binary files.
        EXPECT_TRUE(file.body == bytes) << "game " << id << " came back changed";
    }
    EXPECT_EQ(server->get("/api/games/999.tvr").status, 404);
    EXPECT_EQ(server->get("/api/table?limit=2").json().size(), 2u);
    // Zero, negative, not a number and empty: each must be an error and not fall back to a
    // default.
    for (const char* bad : {"0", "-3", "two", ""}) {
        const Reply r = server->get(std::string("/api/table?limit=") + bad);
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_TRUE(r.json()["error"].is_string()) << r.body;
    }
}

TEST_P(WorldTable, ForgedBrokenAndOversizedUploadsAreRefusedWithAReason) {
    // The limit must stay above the size of the "long" recording, or the forged cases would get
    // 413 and miss the checks they are meant for.
    const auto server = start({"--max-upload", "65536"});
    ASSERT_TRUE(server);
    const std::string long_game = golden("long");
    const replay::Recording r = decoded(long_game);
    // The header changed and its checksum mended, as a forger would.
    auto reheaded = [&](auto change) {
        // A copy, so each case differs from the true header in one place only and its refusal has
        // one cause.
        replay::Header h = r.header;
        change(h);
        return replay::encode_file(h, r.payload);
    };
    std::string stream_changed = r.payload;
    stream_changed[stream_changed.size() / 2] ^= 0x5A;
    std::string file_changed = long_game;
    file_changed[file_changed.size() / 2] ^= 0x01;

    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // 422 stands for a body that was read and refused, 400 for an empty one and 413 for one over
    // the limit: 65537 bytes are one more than the 65536 allowed.
    const std::vector<Case> cases{
        {"score raised", reheaded([](replay::Header& h) { h.score += 1000; }), 422},
        {"rows raised", reheaded([](replay::Header& h) { h.rows += 1; }), 422},
        {"stream changed, checksum mended", replay::encode_file(r.header, stream_changed), 422},
        {"a byte changed", file_changed, 422},
        {"cut short", long_game.substr(0, long_game.size() / 2), 422},
        {"not a recording", "<html><body>high score 999999</body></html>", 422},
        {"another rules version", reheaded([](replay::Header& h) { ++h.rules_version; }), 422},
        {"game not played to its end",
         reheaded([](replay::Header& h) { h.end = replay::End::cut; }), 422},
        {"empty", "", 400},
        {"larger than the limit", std::string(65537, 'x'), 413},
    };
    for (const Case& c : cases) {
        const Reply reply = server->upload("Mallory", c.bytes);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        const json j = reply.json();
        // The object check comes first: a reply that is not JSON parses to a discarded value,
        // which cannot be indexed by name.
        EXPECT_TRUE(j.is_object() && j["error"].is_string() && !j["error"].empty())
            << c.what << ": " << reply.body;
    }
    EXPECT_EQ(server->get("/api/table").json(), json::array());
}

TEST_P(WorldTable, NamesAreStoredAndReturnedExactlyAndNothingInThemIsObeyed) {
    // Played games of their own: a game already in the table keeps its first name.
    DriveOptions o;
    o.seed = 41;
    // One game for each name, since a game sent again answers 200 and keeps its old name; `names`
    // may not outgrow this.
    o.games = 8;
    o.aim = 2;
    const auto games = drive(o);
    // The "e" after \x9F is a literal of its own because a hex escape takes in every hex digit
    // that follows. The twenty two-byte characters show that the limit counts characters and not
    // bytes.
    const std::vector<std::string> names{
        "x');DROP TABLE games",
        "\"quoted\" \\ slash",
        "<script>x</script>",
        "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
        "e",
        "\xCE\xA9mega \xE2\x9C\x93 \xF0\x9F\x8E\xAE",
        // Twenty characters, forty bytes.
        "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84\xC3\x96\xC3\x9C"
        "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC",
        "%00?&name=x#",
        " spaced  out ",
    };
    ASSERT_GE(games.size(), names.size());
    const auto server = start();
    ASSERT_TRUE(server);
    std::map<std::int64_t, std::string> named;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reply r = server->upload(names[i], games[i].file);
        ASSERT_EQ(r.status, 201) << names[i] << ": " << r.body;
        EXPECT_EQ(r.json()["score"], games[i].score);
        named[r.json()["id"].get<std::int64_t>()] = names[i];
    }
    const Reply table = server->get("/api/table");
    // `json()` does not throw on bad input, so a quote or backslash written out unescaped would
    // show here as a discarded value.
    ASSERT_FALSE(table.json().is_discarded()) << table.body;
    ASSERT_EQ(table.json().size(), names.size()) << table.body;
    for (const json& row : table.json()) {
        EXPECT_EQ(row["name"], named[row["id"].get<std::int64_t>()]);
    }

    // The refused names: 21 characters of one byte and of two bytes each, none at all, control
    // characters, a lead byte without its second, an overlong slash and a lone surrogate. The name
    // with a NUL needs its length of 5, as it would otherwise end at the NUL.
    for (const std::string& bad :
         {std::string("twenty-one characters"),
          std::string("\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84\xC3\x96"
                      "\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4"
                      "\xC3\xB6\xC3\xBC\xC3\x9F"),
          std::string(""), std::string("tab\there"), std::string("nul\0x", 5), std::string("\xC3("),
          std::string("\xC0\xAF"), std::string("\xED\xA0\x80")}) {
        // A game already ranked: with the name wrongly taken, it would answer 200.
        const Reply r = server->upload(bad, games[0].file);
        EXPECT_EQ(r.status, 400) << ::testing::PrintToString(bad) << ": " << r.body;
    }
    EXPECT_EQ(server->get("/api/table").json().size(), names.size());
}

// Two servers work on one store, so a lock inside one process cannot be enough: the store itself
// has to let only one upload create the row.
TEST_P(WorldTable, TheSameGameSentManyTimesAtOnceToTwoServersIsOneRow) {
    const auto first = start();
    const auto second = start();
    ASSERT_TRUE(first && second);
    const std::string bytes = golden("long");
    constexpr int k_senders = 12;
    std::vector<Reply> replies(k_senders);
    std::atomic<int> ready{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < k_senders; ++i) {
        senders.emplace_back([&, i] {
            // Each thread waits until all twelve have started, so that the uploads overlap.
            ++ready;
            while (ready < k_senders) std::this_thread::yield();
            // Odd senders use the first server, even ones the second. The vector has its full size
            // already, and each thread writes only to its own entry.
            replies[i] = (i % 2 ? *first : *second).upload("player " + std::to_string(i), bytes);
        });
    }
    for (auto& t : senders) t.join();
    int created = 0;
    std::set<json> ids;
    for (const Reply& r : replies) {
        ASSERT_TRUE(r.status == 201 || r.status == 200) << r.status << " " << r.body;
        created += r.status == 201;
        ids.insert(r.json()["id"]);
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(first->get("/api/table").json().size(), 1u);
    EXPECT_EQ(first->get("/api/table").json(), second->get("/api/table").json());
}

TEST_P(WorldTable, ARestartKeepsTheTable) {
    auto server = start();
    ASSERT_TRUE(server);
    ASSERT_EQ(server->upload("Anna", golden("special-stones")).status, 201);
    ASSERT_EQ(server->upload("Bert", golden("short")).status, 201);
    const json before = server->get("/api/table").json();
    // The old server must be gone, with exit status 0, before the next one opens the same store.
    ASSERT_TRUE(server->stop()) << "tervik-scores did not stop cleanly on SIGTERM";

    server = start();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->get("/api/table").json(), before);
    EXPECT_EQ(server->upload("Carla", golden("short")).status, 200);
    EXPECT_TRUE(server->get("/api/games/" + to_string(before[1]["id"]) + ".tvr").body ==
                golden("short"));
}

INSTANTIATE_TEST_SUITE_P(Storage, WorldTable,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& test) {
                             return test.param == Backend::sqlite ? "SQLite" : "PostgreSQL";
                         });

// What does not depend on where the table is kept (the limits, the site) is tried on SQLite.
class OnSqlite : public WorldTable {};

TEST_P(OnSqlite, OneAddressCanSendOnlySoManyGamesAMinute) {
    // 0.01 a minute is one upload in 100 minutes, so the three of the burst are not refilled
    // during the test.
    const auto server = start({"--upload-burst", "3", "--uploads-per-minute", "0.01"});
    ASSERT_TRUE(server);
    for (int i = 0; i < 3; ++i) {
        const Reply r = server->upload("Eve", golden("short"));
        // The first gives 201, the repeats 200: a game that is already ranked still uses up the
        // allowance.
        EXPECT_TRUE(r.status == 201 || r.status == 200) << r.body;
    }
    const Reply refused = server->upload("Eve", golden("long"));
    EXPECT_EQ(refused.status, 429) << refused.body;
    EXPECT_TRUE(refused.json()["error"].is_string());
    EXPECT_EQ(server->get("/api/table").status, 200);
}

TEST_P(OnSqlite, AReplayThatRunsOutOfTimeIsRefused) {
    const auto server = start({"--replay-limit", "0.001"});
    ASSERT_TRUE(server);
    const Reply r = server->upload("Slow", golden("long"));
    EXPECT_EQ(r.status, 422) << r.body;
    EXPECT_NE(r.json()["error"].get<std::string>().find("too long"), std::string::npos) << r.body;
}

TEST_P(OnSqlite, AFullQueueAnswers503AndTheTableIsStillRead) {
    // One upload in work and one waiting leave no place for the rest of ten sent together, so some
    // must be turned away. How many depends on timing, hence only lower bounds at the end.
    const auto server = start({"--workers", "1", "--queue", "1"});
    ASSERT_TRUE(server);
    // Different games, so every upload is replayed in full.
    DriveOptions o;
    o.seed = 7;
    o.games = 10;
    o.aim = 1;
    const auto games = drive(o);
    std::vector<Reply> replies(games.size());
    std::atomic<int> ready{0};
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < games.size(); ++i) {
        senders.emplace_back([&, i] {
            ++ready;
            while (ready < static_cast<int>(games.size())) std::this_thread::yield();
            replies[i] = server->upload("Flood", games[i].file);
        });
    }
    // Read while the uploads are still on their way. No ASSERT may stand between starting the
    // threads and joining them: leaving the function with unjoined threads would end the whole
    // program.
    const Reply read = server->get("/api/table");
    for (auto& t : senders) t.join();
    EXPECT_EQ(read.status, 200);
    int busy = 0, ranked = 0;
    for (const Reply& r : replies) {
        busy += r.status == 503;
        ranked += r.status == 201;
        EXPECT_TRUE(r.status == 503 || r.status == 201) << r.status << " " << r.body;
    }
    EXPECT_GE(busy, 1);
    EXPECT_GE(ranked, 1);
    EXPECT_EQ(server->get("/api/table").json().size(), static_cast<std::size_t>(ranked));
}

// httplib's own size check reads a body it will refuse: this one answers from the headers.
TEST_P(OnSqlite, ATooLargeUploadIsRefusedBeforeItsBodyIsSent) {
    const auto server = start({"--max-upload", "65536"});
    ASSERT_TRUE(server);
    // A plain socket, because an HTTP client would send the body along; here the headers promise
    // 1000000000 bytes and none follow.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(server->port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Without a timeout, a server waiting for the body would hold the test forever; with it recv
    // fails and `n` is not above 0.
    timeval two_seconds{2, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &two_seconds, sizeof two_seconds);
    const std::string head =
        "POST /api/games?name=x HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/octet-stream\r\nContent-Length: 1000000000\r\n\r\n";
    // MSG_NOSIGNAL turns a closed connection into an error, where SIGPIPE would end the test
    // program.
    ASSERT_EQ(send(s, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    char buffer[512] = {};
    const ssize_t n = recv(s, buffer, sizeof buffer - 1, 0);
    close(s);
    ASSERT_GT(n, 0) << "no answer within two seconds of the headers";
    EXPECT_EQ(std::string(buffer, 12), "HTTP/1.1 413");
}

TEST_P(OnSqlite, TheSiteIsServedCompressedWithValidatorsBesideTheApi) {
    const fs::path site = folder_ / "site";
    fs::create_directories(site / "assets");
    std::string program;
    for (int i = 0; i < 4000; ++i) program += "(func $f" + std::to_string(i % 50) + ")";
    const std::map<std::string, std::string> files{
        {"index.html", "<!doctype html><title>Tervik</title>" + std::string(2000, ' ') + "<p>"},
        {"tervik.wasm", program},
        {"assets/page.0123abcd.js", "console.log('" + std::string(3000, 'x') + "');"},
    };
    // The stream is a temporary and closes at the end of the statement, so the files are complete
    // before the server starts.
    for (const auto& [name, bytes] : files) std::ofstream(site / name, std::ios::binary) << bytes;
    const auto server = start({"--site", site.string()});
    ASSERT_TRUE(server);

    struct Case {
        const char* path;
        const char* file;
        const char* cache;
    };
    // The script under assets may be kept for a year (31536000 s) without asking, so changed
    // content needs a new name there; the page and the program keep their names and must be
    // checked again each time.
    for (const Case& c :
         {Case{"/", "index.html", "no-cache"}, Case{"/tervik.wasm", "tervik.wasm", "no-cache"},
          Case{"/assets/page.0123abcd.js", "assets/page.0123abcd.js",
               "public, max-age=31536000, immutable"}}) {
        const std::string& bytes = files.at(c.file);
        // `raw` keeps the body packed; unpacked by the client, it would have its full size and
        // fail the check for a quarter.
        const Reply packed = server->get(c.path, {{"Accept-Encoding", "gzip"}}, true);
        EXPECT_EQ(packed.status, 200) << c.path;
        EXPECT_EQ(packed.header("Content-Encoding"), "gzip") << c.path;
        EXPECT_EQ(packed.headers.count("Content-Encoding"), 1u) << c.path << " compressed twice";
        EXPECT_LT(packed.body.size(), bytes.size() / 4) << c.path;
        EXPECT_EQ(packed.header("Cache-Control"), c.cache) << c.path;
        const Reply whole = server->get(c.path, {{"Accept-Encoding", "gzip"}});
        EXPECT_TRUE(whole.body == bytes) << c.path << " does not come back as it is";
        const Reply plain = server->get(c.path);
        EXPECT_TRUE(plain.body == bytes && plain.header("Content-Encoding").empty()) << c.path;
        const Reply again = server->get(c.path, {{"If-None-Match", packed.header("ETag")}});
        EXPECT_EQ(again.status, 304) << c.path;
    }
    // An unknown name, a path that climbs out of the site and a folder all get the same answer.
    for (const char* missing : {"/nothing.js", "/../etc/passwd", "/assets"}) {
        EXPECT_EQ(server->get(missing).status, 404) << missing;
    }
    EXPECT_EQ(server->get("/api/table").json(), json::array());
}

// Only the tests written for OnSqlite run here; those of WorldTable are not inherited, though its
// setup is.
INSTANTIATE_TEST_SUITE_P(Server, OnSqlite, ::testing::Values(Backend::sqlite),
                         [](const auto&) { return "SQLite"; });

}  // namespace
}  // namespace tervik::testing
