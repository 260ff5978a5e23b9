// assetgen: writes every picture, sound and text that the game embeds, plus the default
// high-score table. Usage: assetgen <repo-root> [pictures|backgrounds|effects|music|texts]...
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <filesystem>

#include "assets.hpp"
#include "lettering.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <repo-root> [pictures|backgrounds|effects|music|texts]...\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i) only.insert(argv[i]);
    auto want = [&](const char* part) { return only.empty() || only.count(part) > 0; };

    const char* font = std::getenv("TERVIK_FONT");
    std::string font_file = font ? font : "/usr/share/fonts/truetype/play/Play-Bold.ttf";
    if (!std::filesystem::exists(font_file)) {
        std::fprintf(stderr, "font %s is missing (apt-get install fonts-play)\n", font_file.c_str());
        return 1;
    }
    set_letter_font(font_file);

    const std::string dat = root + "/dat", data = root + "/data";
    try {
        std::filesystem::create_directories(dat);
        std::filesystem::create_directories(data);
        if (want("pictures")) {
            std::puts("pictures");
            make_pictures(dat);
        }
        if (want("backgrounds")) {
            std::puts("backgrounds");
            make_backgrounds(dat);
        }
        if (want("effects")) {
            std::puts("effects");
            make_effects(dat);
        }
        if (want("music")) {
            std::puts("music");
            make_music(dat);
        }
        if (want("texts")) {
            std::puts("texts");
            make_texts(dat, data);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
