// The world table in PostgreSQL: what lets several servers be one service. The database keeps
// the one row per game (a unique key) and the order; the servers keep nothing.
#include <libpq-fe.h>

#include <array>
#include <mutex>

#include "server/storage.h"

namespace tervik::server {
namespace {

// Two servers starting at once must not both create the table: the first takes this lock.
constexpr const char* k_schema = R"(
SET client_min_messages = warning;
SELECT pg_advisory_lock(7410301);
CREATE TABLE IF NOT EXISTS games (
    id BIGSERIAL PRIMARY KEY,
    game_key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    rows_total INTEGER NOT NULL,
    level INTEGER NOT NULL,
    played BIGINT NOT NULL,
    recording BYTEA NOT NULL
);
CREATE INDEX IF NOT EXISTS games_by_rank ON games (score DESC, id);
SELECT pg_advisory_unlock(7410301);
)";

constexpr const char* k_row_columns = "id, name, score, rows_total, level, played";

class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ExecStatusType status() const { return PQresultStatus(r_); }
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col),
                           static_cast<std::size_t>(PQgetlength(r_, row, col)));
    }
    std::int64_t integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    TableRow table_row(int row) const {
        TableRow t;
        t.id = integer(row, 0);
        t.name = text(row, 1);
        t.score = static_cast<std::int32_t>(integer(row, 2));
        t.rows = static_cast<std::int32_t>(integer(row, 3));
        t.level = static_cast<std::int32_t>(integer(row, 4));
        t.played = integer(row, 5);
        return t;
    }

private:
    PGresult* r_;
};

// A parameter as text, or as raw bytes for the recording.
struct Param {
    std::string value;
    bool binary = false;
};

class PostgresqlStorage final : public Storage {
public:
    explicit PostgresqlStorage(std::string url) : url_(std::move(url)) {
        std::lock_guard lock(mutex_);
        connect();
        Result r(PQexec(db_, k_schema));
        if (r.status() != PGRES_TUPLES_OK) fail("cannot set up the table");
    }
    ~PostgresqlStorage() override { PQfinish(db_); }

    Added add(const NewGame& g) override {
        std::lock_guard lock(mutex_);
        Added a;
        {
            Result r = query(
                "INSERT INTO games (game_key, name, score, rows_total, level, played, recording) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (game_key) DO NOTHING RETURNING "
                "id",
                {Param{g.key}, Param{g.name}, Param{std::to_string(g.score)},
                 Param{std::to_string(g.rows)}, Param{std::to_string(g.level)},
                 Param{std::to_string(g.played)}, Param{g.recording, true}});
            a.added = r.rows() == 1;
        }
        // Read after the insert, in a statement of its own: a game another server kept at the
        // same moment is seen here once its insert has made this one's do nothing.
        Result r = query(std::string("SELECT ") + k_row_columns +
                             ", (SELECT COUNT(*) FROM games b WHERE b.score > g.score "
                             "OR (b.score = g.score AND b.id < g.id)) + 1 "
                             "FROM games g WHERE g.game_key = $1",
                         {Param{g.key}});
        if (r.rows() != 1) throw StorageError{"the game just kept is not there"};
        a.row = r.table_row(0);
        a.row.rank = r.integer(0, 6);
        return a;
    }

    std::vector<TableRow> table(std::int64_t limit) override {
        std::lock_guard lock(mutex_);
        Result r = query(
            std::string("SELECT ") + k_row_columns + " FROM games ORDER BY score DESC, id LIMIT $1",
            {Param{std::to_string(limit)}});
        std::vector<TableRow> rows;
        for (int i = 0; i < r.rows(); ++i) {
            rows.push_back(r.table_row(i));
            rows.back().rank = i + 1;
        }
        return rows;
    }

    std::optional<std::string> recording(std::int64_t id) override {
        std::lock_guard lock(mutex_);
        Result r =
            query("SELECT recording FROM games WHERE id = $1", {Param{std::to_string(id)}}, true);
        if (r.rows() != 1) return std::nullopt;
        return r.text(0, 0);
    }

private:
    void connect() {
        PQfinish(db_);
        db_ = PQconnectdb(url_.c_str());
        if (PQstatus(db_) != CONNECTION_OK) fail("cannot connect");
        // Names are UTF-8 as they came; the database must neither convert nor refuse them.
        if (PQsetClientEncoding(db_, "UTF8") != 0) fail("cannot talk UTF-8");
    }

    [[noreturn]] void fail(const std::string& what) {
        throw StorageError{"PostgreSQL: " + what + ": " + PQerrorMessage(db_)};
    }

    // One try again on a new connection: the database may have been restarted since.
    Result query(const std::string& sql, const std::vector<Param>& params, bool binary = false) {
        for (int attempt = 0;; ++attempt) {
            if (PQstatus(db_) != CONNECTION_OK) connect();
            std::vector<const char*> values;
            std::vector<int> lengths, formats;
            for (const Param& p : params) {
                values.push_back(p.value.data());
                lengths.push_back(static_cast<int>(p.value.size()));
                formats.push_back(p.binary ? 1 : 0);
            }
            PGresult* raw =
                PQexecParams(db_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                             values.data(), lengths.data(), formats.data(), binary ? 1 : 0);
            const auto status = PQresultStatus(raw);
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return Result(raw);
            PQclear(raw);
            if (attempt == 0 && PQstatus(db_) != CONNECTION_OK) continue;
            fail("query failed");
        }
    }

    std::string url_;
    std::mutex mutex_;
    PGconn* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Storage> open_postgresql(const std::string& url) {
    return std::make_unique<PostgresqlStorage>(url);
}

}  // namespace tervik::server
