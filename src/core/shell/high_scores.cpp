// The high-score table: read at start-up, shown as a page, and after a good game a name is
// typed in and the table written back to high.dat.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/line_io.h"
#include "core/shell/shell.h"

namespace tervik {

void load_high_scores(GameSession& s, Platform& p) {
    const auto bytes = p.read_file(std::string(k_high_score_file), k_high_score_lines);
    if (!bytes) p.fatal("Konnte Highscore nicht öffnen");
    // Missing lines read as empty; anything after line 20 is an older file's leftover tail.
    LineReader reader(*bytes);
    for (std::size_t k = 0; k < 10; ++k) {
        s.score_values[k] = parse_score_line(reader.read_line());
        s.score_names[k] = reader.read_line();
    }
}

std::int32_t parse_score_line(std::string_view line) {
    // Each digit counts by its place from the end of the line; other characters count nothing
    // but keep their place. Digits ten or more places from the end are ignored, and a sum past
    // the largest 32-bit value is held there, so no line can overflow.
    static constexpr std::int64_t k_powers[10] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
    std::int64_t value = 0;
    const std::size_t n = line.size();
    for (std::size_t j = 0; j < n; ++j) {
        const unsigned char c = static_cast<unsigned char>(line[j]);
        const std::size_t place = n - 1 - j;
        if (c >= '0' && c <= '9' && place <= 9) value += (c - '0') * k_powers[place];
    }
    constexpr std::int64_t k_max = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value > k_max ? k_max : value);
}

void enter_name(GameSession& s, Platform& p, std::int32_t menu_elapsed, std::string& typed_name) {
    typed_name.clear();
    p.flush_keys();
    // A browser tab may be closed with no chance to save: the table as a quit would save it is
    // kept aside at every change of the name.
    const std::string file(k_high_score_file);
    p.note_unsaved_file(file, high_score_file_bytes(s));
    std::int32_t elapsed = menu_elapsed;
    // The Enter that left the game-over page is younger than 300 ms and cannot end the entry.
    while (!(p.key_down(key::enter) && elapsed > 300)) {
        p.draw_text(300, 250, "Ein neuer Highscore!!! Bitte Name eingeben:");
        const std::int32_t c = p.next_char();
        if (c > 0) {
            const std::size_t length = typed_name.size();
            if (c == key::backspace) {
                if (!typed_name.empty()) typed_name.pop_back();
            } else if (typed_name.size() < 20 && c != '\n' && c <= 255) {
                // One byte per character in the file: a line feed or a character beyond
                // Latin-1 would break the table's lines, so those are not taken.
                typed_name.push_back(static_cast<char>(static_cast<unsigned char>(c)));
            }
            if (typed_name.size() != length) p.note_unsaved_file(file, high_score_file_bytes(s));
        }
        p.draw_text(300, 300, typed_name);
        p.present();
        p.clear();
        draw_background(s, p);
        elapsed = p.millis() - s.menu_clock;
    }
}

namespace {

using Entry = std::pair<std::int32_t, std::string>;

void append_entry(std::string& out, std::int32_t value, const std::string& name) {
    out += std::to_string(value);
    out += "\r\n";
    out += name;
    out += "\r\n";
}

std::vector<Entry> table_entries(std::string_view bytes) {
    LineReader reader(bytes);
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < 10; ++k) {
        const std::int32_t value = parse_score_line(reader.read_line());
        entries.emplace_back(value, reader.read_line());
    }
    return entries;
}

// `from` without one of each entry of `taken` (as many times as `taken` holds it).
std::vector<Entry> without(std::vector<Entry> from, const std::vector<Entry>& taken) {
    for (const Entry& e : taken) {
        const auto at = std::find(from.begin(), from.end(), e);
        if (at != from.end()) from.erase(at);
    }
    return from;
}

// What lies past the table's 20 lines in `bytes`: an older, longer file's leftover.
std::string_view past_table(std::string_view bytes) {
    std::size_t lines = k_high_score_lines;
    const std::size_t end = end_of_lines(bytes, lines);
    return end == std::string_view::npos ? std::string_view() : bytes.substr(end);
}

}  // namespace

std::string high_score_file_bytes(const GameSession& s) {
    std::string out;
    for (std::size_t k = 0; k < 10; ++k) append_entry(out, s.score_values[k], s.score_names[k]);
    return out;
}

std::string merge_high_score_tables(std::string_view stored, std::string_view base,
                                    std::string_view mine) {
    if (stored == base) {
        // As the save itself writes it over the file.
        std::string out(mine);
        if (stored.size() > out.size()) out += stored.substr(out.size());
        return out;
    }
    const std::vector<Entry> kept = table_entries(stored);
    const std::vector<Entry> old = table_entries(base);
    const std::vector<Entry> added = without(without(table_entries(mine), old), without(kept, old));
    if (added.empty()) return std::string(stored);
    std::vector<Entry> all = kept;
    all.insert(all.end(), added.begin(), added.end());
    // Stable, the stored entries first: a new entry ranks above stored ones of equal score.
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    std::string out;
    for (std::size_t k = all.size() - 10; k < all.size(); ++k) {
        append_entry(out, all[k].first, all[k].second);
    }
    out += past_table(stored);
    return out;
}

void save_high_scores(GameSession& s, Platform& p) {
    if (!p.overwrite_file_start(std::string(k_high_score_file), high_score_file_bytes(s))) {
        // Whether and when it is tried again is the platform's business.
        p.warn("could not write high.dat");
    }
}

void record_high_score(GameSession& s, Platform& p, std::int32_t& menu_elapsed) {
    if (s.score >= s.score_values[0]) {
        // A score equal to others goes above all of them.
        std::size_t insert_slot = 9;
        for (std::size_t i = 0; i < 10; ++i) {
            if (s.score_values[i] > s.score) {
                insert_slot = i - 1;
                break;
            }
        }
        for (std::size_t j = 0; j < insert_slot; ++j) {
            s.score_values[j] = s.score_values[j + 1];
            s.score_names[j] = s.score_names[j + 1];
        }
        s.score_values[insert_slot] = s.score;
        try {
            enter_name(s, p, menu_elapsed, s.score_names[insert_slot]);
        } catch (const QuitRequested&) {
            // Leaving the game while typing is taken as Enter: the score is kept under the name
            // typed so far, and the game still ends.
            save_high_scores(s, p);
            throw;
        }
        save_high_scores(s, p);
    }
    s.menu_screen = 5;
    menu_elapsed = -1;
}

void draw_high_score_page(GameSession& s, Platform& p) {
    p.draw_picture(Picture::g_highscore, 400, 80);
    for (std::size_t k = 0; k < 10; ++k) {
        const std::int32_t y = 450 - 30 * static_cast<std::int32_t>(k);
        p.draw_text(350, y, std::to_string(s.score_values[k]) + " " + s.score_names[k]);
    }
}

}  // namespace tervik
