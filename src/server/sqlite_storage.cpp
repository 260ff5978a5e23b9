// The world table in an SQLite file: one connection, one writer at a time, which is plenty for
// one server (reads are a single indexed query).
#include <sqlite3.h>

#include <filesystem>
#include <mutex>

#include "server/storage.h"

namespace tervik::server {
namespace {

// The script runs at each open, so it must stay harmless on a file that already has the table.
// UNIQUE on game_key is what the ON CONFLICT clause in add() relies on, and the index has the
// order table() sorts by. AUTOINCREMENT never hands out an id twice, so a smaller id means kept
// earlier.
constexpr const char* k_schema = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS games (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    game_key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    rows_total INTEGER NOT NULL,
    level INTEGER NOT NULL,
    played INTEGER NOT NULL,
    recording BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS games_by_rank ON games (score DESC, id);
)";

// One prepared statement, finalized however the query ends.
class Statement {
public:
    // When preparing fails SQLite leaves stmt_ null, so throwing here, which skips the destructor,
    // leaks nothing.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int i, std::int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
    void bind_text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before step().
        // Parameters count from 1, while the columns read below count from 0.
        check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    void bind_blob(int i, const std::string& v) {
        check(sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    // True while a row is ready to read, false once the statement has finished; every other result
    // throws.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string bytes(int col) const {
        // An empty blob comes back as a null pointer, which must not reach the string constructor
        // with a length.
        const void* p = sqlite3_column_blob(stmt_, col);
        const int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
                 : std::string();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail();
    }
    [[noreturn]] void fail() { throw StorageError{sqlite3_errmsg(db_)}; }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Expects columns 0 to 5 to be id, name, score, rows_total, level and played, so both SELECTs that
// use it must keep that order. The rank is left to the caller.
TableRow row_of(const Statement& s) {
    TableRow r;
    r.id = s.integer(0);
    r.name = s.bytes(1);
    r.score = static_cast<std::int32_t>(s.integer(2));
    r.rows = static_cast<std::int32_t>(s.integer(3));
    r.level = static_cast<std::int32_t>(s.integer(4));
    r.played = s.integer(5);
    return r;
}

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails: it holds the message
            // and must still be closed, after the message is copied.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError{path + ": " + message};
        }
        // Another process holding the file's lock is waited for up to five seconds before a
        // statement fails.
        sqlite3_busy_timeout(db_, 5000);
        char* error = nullptr;
        if (sqlite3_exec(db_, k_schema, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "cannot set up the table";
            sqlite3_free(error);
            sqlite3_close(db_);
            throw StorageError{path + ": " + message};
        }
    }
    ~SqliteStorage() override { sqlite3_close(db_); }

    Added add(const NewGame& g) override {
        std::lock_guard lock(mutex_);
        Added a;
        {
            Statement s(
                db_,
                "INSERT INTO games (game_key, name, score, rows_total, level, played, "
                "recording) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (game_key) DO NOTHING");
            s.bind_text(1, g.key);
            s.bind_text(2, g.name);
            s.bind(3, g.score);
            s.bind(4, g.rows);
            s.bind(5, g.level);
            s.bind(6, g.played);
            s.bind_blob(7, g.recording);
            s.step();
            // A repeated key inserts nothing and leaves the count at 0. The count belongs to the
            // connection, so the lock must cover both the insert and this line.
            a.added = sqlite3_changes(db_) == 1;
        }
        // The rank is one more than the games ahead: with scores 900, 700 and 700 under ids 1, 2
        // and 3, game 3 has two ahead and stands third, as it would in table().
        Statement s(db_,
                    "SELECT g.id, g.name, g.score, g.rows_total, g.level, g.played, "
                    "(SELECT COUNT(*) FROM games b WHERE b.score > g.score "
                    "OR (b.score = g.score AND b.id < g.id)) + 1 "
                    "FROM games g WHERE g.game_key = ?");
        s.bind_text(1, g.key);
        if (!s.step()) throw StorageError{"the game just kept is not there"};
        a.row = row_of(s);
        a.row.rank = s.integer(6);
        return a;
    }

    std::vector<TableRow> table(std::int64_t limit) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "SELECT id, name, score, rows_total, level, played FROM games "
                    "ORDER BY score DESC, id LIMIT ?");
        s.bind(1, limit);
        std::vector<TableRow> rows;
        // Rows arrive best first, so the size after adding one is its rank.
        while (s.step()) {
            rows.push_back(row_of(s));
            rows.back().rank = static_cast<std::int64_t>(rows.size());
        }
        return rows;
    }

    std::optional<std::string> recording(std::int64_t id) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT recording FROM games WHERE id = ?");
        s.bind(1, id);
        if (!s.step()) return std::nullopt;
        return s.bytes(0);
    }

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Storage> open_sqlite(const std::string& folder) {
    std::error_code ec;
    // A folder that exists already is no error, so only the error code is looked at.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw StorageError{folder + ": " + ec.message()};
    return std::make_unique<SqliteStorage>(
        (std::filesystem::path(folder) / "scores.sqlite").string());
}

}  // namespace tervik::server
