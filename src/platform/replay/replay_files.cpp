// Writing recordings beside the score table, and removing those of games that left it.
#include "platform/replay/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/language/messages.h"
#include "platform/replay/convert.h"
#include "platform/system/file_store.h"

namespace tervik::replay {

namespace fs = std::filesystem;

namespace {
// Paths are UTF-8 everywhere in the game (SDL hands Windows' command line over as UTF-8); a
// path made from a plain string would be read in Windows' ANSI code page.
fs::path utf8_path(const std::string& s) {
    return fs::path(std::u8string(s.begin(), s.end()));
}

// The names in a folder, each once; none when it cannot be read.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(utf8_path(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// The first bytes of a file, enough to tell its format.
std::string head_of(const std::string& path) {
    std::ifstream in(utf8_path(path), std::ios::binary);
    std::string head(k_version_end, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}
}  // namespace

std::string kept_name(std::int64_t started, std::int32_t score) {
    const auto t = static_cast<std::time_t>(started);
    char stamp[32] = "0000-00-00_00-00-00";
    if (const std::tm* local = std::localtime(&t)) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", local);
    }
    return std::string(stamp) + "_" + std::to_string(score) + ".tvr";
}

std::optional<std::int32_t> kept_score(std::string_view name) {
    // 19 characters of date and time, an underscore, the digits, ".tvr".
    constexpr std::string_view k_pattern = "0000-00-00_00-00-00_";
    constexpr std::string_view k_suffix = ".tvr";
    if (name.size() <= k_pattern.size() + k_suffix.size() ||
        name.substr(name.size() - k_suffix.size()) != k_suffix) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < k_pattern.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (k_pattern[i] == '0' ? !digit : name[i] != k_pattern[i]) return std::nullopt;
    }
    const auto digits =
        name.substr(k_pattern.size(), name.size() - k_pattern.size() - k_suffix.size());
    if (digits.size() > 10) return std::nullopt;
    std::int64_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 2147483647) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<std::string> read_whole_file(const std::string& path, std::size_t limit,
                                           std::string& error) {
    std::error_code ec;
    const fs::path p = utf8_path(path);
    if (!fs::is_regular_file(p, ec)) {
        error = ec ? ec.message() : say("keine gewöhnliche Datei");
        if (!fs::exists(p, ec)) error = say("Datei nicht gefunden");
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = say("nicht lesbar");
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit) {
            error = say("zu groß für eine Aufzeichnung");
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = say("nicht lesbar");
        return std::nullopt;
    }
    return bytes;
}

ReplayKeeper::ReplayKeeper(std::string folder, std::function<void()> after_write,
                           std::function<void(const std::string&)> say, UnsavedFiles* unsaved)
    : folder_(std::move(folder)),
      after_write_(std::move(after_write)),
      say_(std::move(say)),
      unsaved_(unsaved) {}

void ReplayKeeper::remove_leftovers() const {
    remove_leftover_save_files(folder_ + "/" + std::string(k_last_name));
    // Earlier versions wrote NAME.part and renamed it: what a killed write of theirs left.
    for (const std::string& name : names_in(folder_)) {
        constexpr std::string_view k_part = ".part";
        if (name.size() <= k_part.size() || !name.ends_with(k_part)) continue;
        const std::string_view written(name.data(), name.size() - k_part.size());
        if (written != k_last_name && !kept_score(written)) continue;
        const fs::path part = utf8_path(folder_ + "/" + name);
        std::error_code ignored;
        if (fs::is_regular_file(part, ignored)) fs::remove(part, ignored);
    }
}

void ReplayKeeper::complain(const std::string& what) {
    if (complained_) return;
    complained_ = true;
    const std::string line =
        unsaved_ ? say("die Aufzeichnung des Spiels wurde nicht gespeichert (%s); sie wird beim "
                       "nächsten Speichern und am Ende noch einmal versucht",
                       {what})
                 : say("die Aufzeichnung des Spiels wurde nicht gespeichert (%s); die Highscores "
                       "sind sicher",
                       {what});
    if (say_) {
        say_(line);
    } else {
        std::fprintf(stderr, "tervik: %s\n", line.c_str());
    }
}

bool ReplayKeeper::write(const std::string& name, const std::string& bytes,
                         std::function<void()> after) {
    const std::string path = folder_ + "/" + name;
    // Everything the write needs is copied in: a failed one is tried again after this game.
    auto attempt = [this, path, bytes, after = std::move(after)] {
        std::error_code ec;
        fs::create_directories(utf8_path(folder_), ec);
        if (ec || !write_file_safely(path, bytes)) return false;
        if (after) after();
        if (after_write_) after_write_();
        return true;
    };
    if (!unsaved_) return attempt();
    return unsaved_->save(path, UnsavedFiles::Kind::recording, std::move(attempt));
}

void ReplayKeeper::keep(const FinishedGame& game) {
    try {
        bool written = write(std::string(k_last_name), game.file);
        const bool entered = game.start.score_values != game.end.score_values ||
                             game.start.score_names != game.end.score_names;
        if (entered) {
            // The games that left the table go once this one is in.
            written = write(kept_name(game.header.started, game.header.score), game.file,
                            [this, values = game.end.score_values] { prune(values); }) &&
                      written;
        }
        if (!written) complain(say("Konnte nicht in %s schreiben", {folder_}));
    } catch (const std::exception& e) {
        complain(e.what());
    }
}

void ReplayKeeper::upgrade_first_format(Platform& inner) {
    try {
        // Only the game's own files: a player's other recordings are theirs.
        bool wrote = false;
        for (const std::string& name : names_in(folder_)) {
            if (name != k_last_name && !kept_score(name)) continue;
            const std::string path = folder_ + "/" + name;
            // Every start looks: only a file of the first format is read whole and played.
            if (format_version_of(head_of(path)) != k_first_format) continue;
            std::string error;
            const auto bytes = read_whole_file(path, k_max_payload + 4096, error);
            if (!bytes) continue;
            const auto old = decode_file(*bytes, error);
            if (!old || old->header.format_version != k_first_format) continue;
            const auto now = convert_first_format(*old, inner, error);
            if (now && write_file_safely(path, *now)) wrote = true;
        }
        if (wrote && after_write_) after_write_();
    } catch (const std::exception&) {
        // The old files stay, and this build still reads them.
    }
}

void ReplayKeeper::prune(const std::array<std::int32_t, 10>& table_values) {
    // A table entry of a given score may be any of the kept games of that score; of equal scores
    // the newest stands highest and the oldest leaves first, so the newest are kept.
    std::map<std::int32_t, std::vector<std::string>> by_score;
    for (const std::string& name : names_in(folder_)) {
        if (const auto score = kept_score(name)) by_score[*score].push_back(name);
    }
    for (auto& [score, names] : by_score) {
        const auto places = std::count(table_values.begin(), table_values.end(), score);
        std::sort(names.begin(), names.end(), std::greater<>());
        for (std::size_t i = static_cast<std::size_t>(places); i < names.size(); ++i) {
            std::error_code ignored;
            fs::remove(utf8_path(folder_ + "/" + names[i]), ignored);
        }
    }
}

}  // namespace tervik::replay
