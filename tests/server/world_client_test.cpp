// The game's side of the world table: a game that entered the player's table waits in the
// outbox until a server has taken it or refused it for good; one that cannot be sent now goes
// at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/replay/replay_format.h"
#include "platform/world/world_outbox.h"
#include "platform/world/world_sender.h"
#include "server_harness.h"

namespace tervik::testing {
namespace {

namespace fs = std::filesystem;

// The outbox lies in the working folder, as the game's score folder does.
class WorldClient : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/tervik-world-test.XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        folder_ = folder;
        old_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // A finished game whose player entered `latin1_name` at the top of the table.
    static void queue_game(const std::string& bytes, const std::string& latin1_name) {
        std::string error;
        const auto r = replay::decode_file(bytes, error);
        ASSERT_TRUE(r) << error;
        GameSession start, end;
        end.score_values[0] = r->header.score;
        end.score_names[0] = latin1_name;
        const replay::FinishedGame game{bytes, r->header, start, end};
        const auto name = world::entered_name(game);
        ASSERT_TRUE(name);
        ASSERT_TRUE(world::queue(game, *name));
    }

    static bool wait_until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    fs::path folder_, old_;
};

TEST_F(WorldClient, AGameNotSentNowIsSentAtTheNextStartAndARefusedOneIsDropped) {
    const std::string game = read_file(golden_folder() / "special-stones.tvr");
    queue_game(game, "J\xF6rg");
    ASSERT_EQ(world::pending().size(), 1u);
    EXPECT_EQ(world::pending()[0].name, "J\xC3\xB6rg");

    // No server there: the game stays.
    const fs::path server_data = folder_ / "server";
    auto server = ScoreServerProcess::start({"--data", server_data.string()});
    ASSERT_TRUE(server);
    const std::string address = "127.0.0.1:" + std::to_string(server->port());
    const std::string url = "http://" + address;
    ASSERT_TRUE(server->stop());
    { world::WorldSender unreachable(url); }
    EXPECT_EQ(world::pending().size(), 1u);

    // A forged game beside it: refused for good, so not kept to be sent again.
    std::string error;
    auto forged = replay::decode_file(read_file(golden_folder() / "short.tvr"), error);
    ASSERT_TRUE(forged);
    forged->header.score += 5000;
    queue_game(replay::encode_file(forged->header, forged->payload), "Mallory");
    ASSERT_EQ(world::pending().size(), 2u);

    // The next start, with the server back on the same address.
    server = ScoreServerProcess::start({"--data", server_data.string(), "--listen", address});
    ASSERT_TRUE(server);
    world::WorldSender sender(url);
    EXPECT_TRUE(wait_until([] { return world::pending().empty(); }))
        << world::pending().size() << " games still wait";
    const auto table = server->get("/api/table").json();
    ASSERT_EQ(table.size(), 1u) << table;
    EXPECT_EQ(table[0]["name"], "J\xC3\xB6rg");
    EXPECT_TRUE(server->get("/api/games/" + to_string(table[0]["id"]) + ".tvr").body == game);
}

TEST(WorldSetting, OnlyAPlainServerAddressIsTaken) {
    for (const char* good : {"http://127.0.0.1:8080", "https://scores.example", "http://host/"}) {
        EXPECT_FALSE(world::url_problem(good)) << good;
    }
    for (const char* bad : {"", "off", "ftp://host", "http://", "http://a b", "http://host/path",
                            "http://user@host", "127.0.0.1:8080"}) {
        EXPECT_TRUE(world::url_problem(bad)) << bad;
    }
}

}  // namespace
}  // namespace tervik::testing
