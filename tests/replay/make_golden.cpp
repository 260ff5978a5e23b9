// Makes the golden recordings: plays the games of golden_games.h on the real rules and writes
// each recording into the folder given, or with --survey lists what a range of seeds plays.
// It will not overwrite a golden recording made under this program's rules version: a golden
// that no longer replays means the rules changed, and that is said by raising the version.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "golden_games.h"
#include "platform/replay/replay_format.h"

int main(int argc, char** argv) {
    using namespace tervik;
    if (argc == 4 && std::string(argv[1]) == "--survey") {
        const int top = std::atoi(argv[3]);
        for (int seed = std::atoi(argv[2]); seed <= top; ++seed) {
            for (const int table : {0, 100000}) {
                testing::DriveOptions o = testing::golden_options(
                    static_cast<std::uint32_t>(seed), table,
                    std::atoi(std::getenv("AIM") ? std::getenv("AIM") : "2"));
                o.careful = std::getenv("CAREFUL") != nullptr;
                for (const auto& g : testing::drive(o)) {
                    std::string error;
                    const auto r = replay::decode_file(g.file, error);
                    std::printf(
                        "seed %d table %d: passes %llu score %d rows %d level %d special %d "
                        "entered %d bytes %zu\n",
                        seed, table, static_cast<unsigned long long>(r->header.passes), g.score,
                        g.rows, g.level, g.special_stone, g.entered_table, g.file.size());
                }
            }
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_golden FOLDER | --survey FIRST LAST\n");
        return 2;
    }
    for (const auto& golden : testing::k_golden_games) {
        const std::string path = std::string(argv[1]) + "/" + std::string(golden.name) + ".tvr";
        std::ifstream old(path, std::ios::binary);
        if (!old) continue;
        std::ostringstream bytes;
        bytes << old.rdbuf();
        const std::string b = bytes.str();
        // The rules version follows the magic and the format version, in every format.
        const std::size_t at = replay::k_magic.size() + 2;
        const unsigned rules =
            b.size() < at + 2 || b.substr(0, replay::k_magic.size()) != replay::k_magic
                ? 0
                : static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
        if (rules >= replay::k_rules_version) {
            std::fprintf(stderr,
                         "make_golden: %s was made under rules version %u, which is this "
                         "program's: raise k_rules_version in replay_format.h if the rules "
                         "changed, and nothing is rewritten until then\n",
                         path.c_str(), rules);
            return 1;
        }
    }
    for (const auto& golden : testing::k_golden_games) {
        const auto games =
            testing::drive(testing::golden_options(golden.seed, golden.table_top, golden.aim));
        const std::string path = std::string(argv[1]) + "/" + std::string(golden.name) + ".tvr";
        std::ofstream(path, std::ios::binary) << testing::golden_bytes(games.at(golden.game).file);
        std::printf("%s: score %d rows %d level %d, %zu bytes\n", path.c_str(),
                    games[golden.game].score, games[golden.game].rows, games[golden.game].level,
                    games[golden.game].file.size());
    }
    return 0;
}
