// assetgen: writes every picture, sound and text that the game embeds, plus the default
// high-score table, and each language's lettered pictures and texts from its catalogue in po/.
// Usage: assetgen <repo-root> [pictures|backgrounds|effects|music|texts|languages]...
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "assets.hpp"
#include "lettering.hpp"
#include "platform/language/po_file.h"

namespace {

// Runs the asset generators chosen on the command line in a fixed order and holds the translation
// table they share. tr() looks a German text up in that table, and set_translations() replaces the
// whole table. It starts empty, so the main pictures come out with their German lettering.
// make_languages() then fills it from one catalogue at a time, calls some of the same generators
// again for that language's own folder, and empties it at the end.
std::map<std::string, std::string> g_translations;

// The languages besides German, each from its catalogue po/LANG.po.
void make_languages(const std::string& root) {
    for (const char* code : {"en", "fr", "it"}) {
        const std::string po_path = root + "/po/" + code + ".po";
        std::ifstream in(po_path, std::ios::binary);
        const std::string po((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto entries = tervik::parse_po(po);
        // The iterators read the buffer directly and leave the stream state alone, so good() still
        // tells whether the file opened. An empty file that did open passes here and is left to
        // the parser's verdict below.
        if (!in.good() && po.empty()) throw std::runtime_error("cannot read " + po_path);
        if (!entries) throw std::runtime_error(po_path + " is not a PO file");
        std::printf("languages: %s\n", code);
        // Has to happen before make_captions(), which calls tr() while it draws.
        set_translations(*entries);
        const std::string dir = root + "/dat/lang/" + code;
        std::filesystem::create_directories(dir);
        make_captions(dir);
        make_backgrounds(dir);
        make_language_texts(dir);
    }
    set_translations({});
}

}  // namespace

void set_translations(const std::map<std::string, std::string>& entries) { g_translations = entries; }

// A text without an entry comes back unchanged, so a gap in a catalogue shows German instead of
// stopping the run.
std::string tr(const std::string& german) {
    const auto it = g_translations.find(german);
    return it == g_translations.end() ? german : it->second;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <repo-root> [pictures|backgrounds|effects|music|texts|languages]...\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    std::set<std::string> only;
    // A set, so order and repeats on the command line do not matter: the parts run in the order
    // below.
    for (int i = 2; i < argc; ++i) only.insert(argv[i]);
    auto want = [&](const char* part) { return only.empty() || only.count(part) > 0; };

    const char* font = std::getenv("TERVIK_FONT");
    std::string font_file = font ? font : "/usr/share/fonts/truetype/play/Play-Bold.ttf";
    // Checked before any folder is made, even for a run of music alone.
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
        if (want("languages")) {
            std::puts("languages");
            make_languages(root);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
