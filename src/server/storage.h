// Where the world table lives: one small interface, with an embedded SQLite file for a single
// server and PostgreSQL for several servers that are one service. Every query is parameterised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervik::server {

// A game that replayed to its score, ready to be kept.
struct NewGame {
    std::string key;  // identifies the game: the same game sent twice has the same key
    std::string name;
    std::int32_t score = 0, rows = 0, level = 0;
    std::int64_t played = 0;  // when it was played, seconds since 1970 (the recording says)
    std::string recording;    // the file as it was sent
};

struct TableRow {
    std::int64_t rank = 0;
    std::int64_t id = 0;
    std::string name;
    std::int32_t score = 0, rows = 0, level = 0;
    std::int64_t played = 0;
};

struct Added {
    TableRow row;        // the game as kept: the first sending's, when it was kept before
    bool added = false;  // false: this game was already in the table
};

class Storage {
public:
    virtual ~Storage() = default;
    // Keeps the game unless a game with its key is kept already; either way says where it
    // stands. Two servers adding the same game at once keep one row between them.
    virtual Added add(const NewGame& game) = 0;
    // Best first; equal scores in the order they were kept.
    virtual std::vector<TableRow> table(std::int64_t limit) = 0;
    virtual std::optional<std::string> recording(std::int64_t id) = 0;
};

// Both throw StorageError when the database cannot be opened or set up.
std::unique_ptr<Storage> open_sqlite(const std::string& folder);
std::unique_ptr<Storage> open_postgresql(const std::string& url);

struct StorageError {
    std::string message;
};

}  // namespace tervik::server
