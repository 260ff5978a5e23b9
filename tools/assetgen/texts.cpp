// The help and credits texts and the default high-score table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets.hpp"
#include "platform/language/catalogue.h"

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Lines joined with CR LF, none after the last: the game's text reader draws a trailing
// empty line otherwise.
std::string join_crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += "\r\n";
        s += lines[i];
    }
    return s;
}

void expect_size(const std::string& what, const std::string& bytes, size_t size) {
    if (bytes.size() != size)
        throw std::runtime_error(what + " has " + std::to_string(bytes.size()) + " bytes, wants " +
                                 std::to_string(size));
}

// The help page, drawn from x = 250: at most 68 characters a line. The trailing blanks on some
// lines are part of the German text.
const char* const k_help = translatable(
    "\n"
    "\n"
    "\n"
    "Aus acht Richtungen fallen Steine auf das Oktogon in der Mitte.\n"
    "Liegen drei oder mehr gleichefarbige Steine neben- oder ueber-\n"
    "einander, so verschwinden diese. Das Spiel ist verloren, wenn \n"
    "auf einem Stapel mehr als acht Steine sind. \n"
    "\n"
    "Mit jedem Level des Spiels erhoeht sich die Geschwindigkeit. \n"
    "\n"
    "Achtung:\n"
    "Im Laufe des Spiels kommen neue Steine dazu. Manche haben \n"
    "spezielle Funktionen, die hilfreich, aber auch schaedlich \n"
    "sein koennen.\n"
    "\n"
    "Steuerung:\n"
    "\n"
    "Pfeiltaste Links = Oktogon nach links drehen\n"
    "Pfeiltast Rechts = Oktogon nach rechts drehen\n"
    "SPACE = Steine abwerfen\n"
    "ESCAPE = Pause/Spielabbruch");

// The credits page, drawn from x = 400: at most 50 characters a line.
const char* const k_credits = translatable(
    "TERVIK V.0.5\n"
    "(c) 2026 Kobaltkiesel\n"
    "www.example.org/tervik\n"
    "Erstellt mit C++ und SDL2.");

// A page's text in the language being made, as the game reads it: Latin-1, lines joined with
// CR LF, none after the last (the game's text reader draws a trailing empty line otherwise). A
// translation keeps the German page's number of lines, so it fills the same place.
std::string page(const char* german, size_t max_line, const std::string& what) {
    const std::string text = tervik::utf8_as_latin1(tr(german));
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    const size_t german_lines = std::count(german, german + std::strlen(german), '\n') + 1;
    if (lines.size() != german_lines)
        throw std::runtime_error(what + " has " + std::to_string(lines.size()) + " lines, wants " +
                                 std::to_string(german_lines));
    for (const auto& l : lines) {
        if (l.size() > max_line) throw std::runtime_error(what + " line too long: " + l);
        if (l.find('?') != std::string::npos && std::string(german).find('?') == std::string::npos)
            throw std::runtime_error(what + " has a character Latin-1 lacks: " + l);
    }
    return join_crlf(lines);
}

}  // namespace

void make_language_texts(const std::string& dat) {
    write_file(dat + "/03.dat", page(k_help, 68, "help text"));
    write_file(dat + "/01.dat", page(k_credits, 50, "credits text"));
}

void make_texts(const std::string& dat, const std::string& data) {
    expect_size("help text", page(k_help, 68, "help text"), 618);
    expect_size("credits text", page(k_credits, 50, "credits text"), 87);
    make_language_texts(dat);

    // Default high scores, lowest first, every line ended the way the game writes them.
    const std::pair<int, const char*> table[] = {{500, "Hans"},   {1000, "Greta"}, {1500, "Fritz"},
                                                 {2000, "Lotte"}, {3000, "Emil"},  {4000, "Klara"},
                                                 {5000, "Jonas"}, {6500, "Frieda"}, {8000, "Karl"},
                                                 {10000, "Ida"}};
    std::string hs;
    for (const auto& [score, name] : table) hs += std::to_string(score) + "\r\n" + name + "\r\n";
    write_file(data + "/high.dat", hs);
}
