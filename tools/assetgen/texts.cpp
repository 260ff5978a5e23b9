// The help and credits texts and the default high-score table.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets.hpp"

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

}  // namespace

void make_texts(const std::string& dat, const std::string& data) {
    // Help page. The trailing blanks on some lines are part of the text.
    const std::vector<std::string> help = {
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
    std::string h = join_crlf(help);
    expect_size("help text", h, 618);
    write_file(dat + "/03.dat", h);

    // Credits page: drawn from x = 400, so every line stays within 50 characters.
    const std::vector<std::string> credits = {
        "TERVIK V.0.5",
        "(c) 2026 Kobaltkiesel",
        "www.example.org/tervik",
        "Erstellt mit C++ und SDL2.",
    };
    for (const auto& l : credits)
        if (l.size() > 50) throw std::runtime_error("credits line too long: " + l);
    std::string c = join_crlf(credits);
    expect_size("credits text", c, 87);
    write_file(dat + "/01.dat", c);

    // Default high scores, lowest first, every line ended the way the game writes them.
    const std::pair<int, const char*> table[] = {{500, "Hans"},   {1000, "Greta"}, {1500, "Fritz"},
                                                 {2000, "Lotte"}, {3000, "Emil"},  {4000, "Klara"},
                                                 {5000, "Jonas"}, {6500, "Frieda"}, {8000, "Karl"},
                                                 {10000, "Ida"}};
    std::string hs;
    for (const auto& [score, name] : table) hs += std::to_string(score) + "\r\n" + name + "\r\n";
    write_file(data + "/high.dat", hs);
}
