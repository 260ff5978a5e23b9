// The API: uploads replayed and ranked, the table, and the recordings it lists.
#include "server/score_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>
#include <future>
#include <nlohmann/json.hpp>

#include "server/upload_limit.h"
#include "server/verify.h"
#include "server/work_queue.h"

namespace tervik::server {

using nlohmann::json;

namespace {

constexpr std::int64_t k_default_table = 100, k_max_table = 1000;
constexpr std::size_t k_max_name = 20;

void send_json(httplib::Response& res, int status, const json& body) {
    res.status = status;
    // Names were checked to be UTF-8; should anything else reach here it is replaced, not sent.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void send_error(httplib::Response& res, int status, const std::string& message) {
    send_json(res, status, json{{"error", message}});
}

std::string status_text(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "nothing here";
        case 405:
            return "method not allowed";
        case 413:
            return "the recording is too large";
        case 414:
            return "the address is too long";
        default:
            return "HTTP error " + std::to_string(status);
    }
}

std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

json row_json(const TableRow& r) {
    return json{{"rank", r.rank},   {"name", r.name},     {"score", r.score}, {"rows", r.rows},
                {"level", r.level}, {"played", r.played}, {"id", r.id}};
}

// httplib's own pool queues every accepted connection, however many; this one holds a bounded
// number (a socket each, no more) and then makes the accepting loop wait. The kernel's backlog
// behind it is only a handful, so the queue is long enough that a burst of readers waits here
// for a thread rather than being dropped and retried a second later.
class ConnectionQueue final : public httplib::TaskQueue {
public:
    ConnectionQueue(std::size_t threads, std::size_t waiting) : queue_(threads, waiting) {}
    void enqueue(std::function<void()> fn) override { queue_.push(std::move(fn)); }
    void shutdown() override { queue_.shutdown(); }

private:
    WorkQueue queue_;
};

}  // namespace

std::optional<std::string> name_problem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++chars) {
        const auto b = static_cast<unsigned char>(name[i]);
        int extra = 0;
        std::uint32_t cp = b, least = 0;
        if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07u, least = 0x10000;
        } else if (b >= 0xE0 && b < 0xF0) {
            extra = 2, cp = b & 0x0Fu, least = 0x800;
        } else if (b >= 0xC2 && b < 0xE0) {
            extra = 1, cp = b & 0x1Fu, least = 0x80;
        } else if (b >= 0x80) {
            return "the name is not UTF-8";
        }
        if (i + static_cast<std::size_t>(extra) >= name.size()) return "the name is not UTF-8";
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(name[i + k]);
            if ((c & 0xC0u) != 0x80u) return "the name is not UTF-8";
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return "the name is not UTF-8";
        }
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return "the name holds a control character";
        i += static_cast<std::size_t>(extra) + 1;
    }
    if (chars > k_max_name) return "the name is longer than 20 characters";
    return std::nullopt;
}

struct ScoreServer::State {
    State(Storage& s, const Limits& l)
        : storage(s),
          limits(l),
          queue(l.workers, l.queue),
          upload_limit(l.uploads_per_minute, l.upload_burst) {}

    void upload(const httplib::Request& req, httplib::Response& res);
    void table(const httplib::Request& req, httplib::Response& res);
    void recording(const httplib::Request& req, httplib::Response& res);

    Storage& storage;
    Limits limits;
    WorkQueue queue;
    UploadLimit upload_limit;
    httplib::Server http;
    int listening = -1;
};

void ScoreServer::State::upload(const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("name")) return send_error(res, 400, "the name is missing (?name=...)");
    const std::string name = req.get_param_value("name");
    if (const auto problem = name_problem(name)) return send_error(res, 400, *problem);
    if (!upload_limit.take(req.remote_addr)) {
        res.set_header("Retry-After", "60");
        return send_error(res, 429, "too many uploads from this address; try again in a minute");
    }
    if (req.body.empty()) return send_error(res, 400, "the body holds no recording");

    // The request outlives the job: this thread waits for its verdict.
    auto verdict = std::make_shared<std::promise<Verdict>>();
    auto done = verdict->get_future();
    const std::string_view bytes = req.body;
    const auto limit = limits.replay_limit;
    const bool queued = queue.try_push([verdict, bytes, limit] {
        try {
            verdict->set_value(verify_recording(bytes, limit));
        } catch (...) {
            verdict->set_exception(std::current_exception());
        }
    });
    if (!queued) {
        res.set_header("Retry-After", "5");
        return send_error(res, 503, "the server is busy verifying games; try again shortly");
    }
    const Verdict v = done.get();
    if (!v.ranked) return send_error(res, 422, v.error);

    NewGame game;
    game.key = v.key;
    game.name = name;
    game.score = v.score;
    game.rows = v.rows;
    game.level = v.level;
    game.played = v.played;
    game.recording = req.body;
    const Added a = storage.add(game);
    send_json(res, a.added ? 201 : 200,
              json{{"id", a.row.id},
                   {"score", a.row.score},
                   {"rows", a.row.rows},
                   {"level", a.row.level},
                   {"rank", a.row.rank}});
}

void ScoreServer::State::table(const httplib::Request& req, httplib::Response& res) {
    std::int64_t limit = k_default_table;
    if (req.has_param("limit")) {
        const auto n = whole_number(req.get_param_value("limit"));
        if (!n || *n < 1) return send_error(res, 400, "limit must be a whole number from 1");
        limit = std::min(*n, k_max_table);
    }
    json rows = json::array();
    for (const TableRow& r : storage.table(limit)) rows.push_back(row_json(r));
    // A few seconds of staleness lets a cache in front take the reads of many players.
    res.set_header("Cache-Control", "public, max-age=5");
    send_json(res, 200, rows);
}

void ScoreServer::State::recording(const httplib::Request& req, httplib::Response& res) {
    const auto id = whole_number(req.matches[1].str());
    std::optional<std::string> bytes;
    if (id) bytes = storage.recording(*id);
    if (!bytes) return send_error(res, 404, "no game with this id");
    // A kept game never changes.
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    res.set_content(std::move(*bytes), "application/octet-stream");
}

ScoreServer::ScoreServer(Storage& storage, const Limits& limits, const Site* site)
    : state_(std::make_unique<State>(storage, limits)) {
    State& s = *state_;
    httplib::Server& http = s.http;
    const std::size_t threads = limits.http_threads, waiting = limits.waiting_connections;
    http.new_task_queue = [threads, waiting] { return new ConnectionQueue(threads, waiting); };
    // httplib listens with a backlog of five: a burst of readers arriving while the accepting
    // thread waits for a processor overflows it, and each dropped connection is tried again by
    // its client a whole second later. The socket is noted here and given a longer backlog once
    // bound (listening again on a listening socket only changes its backlog).
    http.set_socket_options([&s](int sock) {
        httplib::default_socket_options(sock);
        s.listening = sock;
    });
    http.set_payload_max_length(limits.max_upload);
    http.set_read_timeout(limits.read_timeout_seconds, 0);
    http.set_write_timeout(limits.read_timeout_seconds, 0);
    http.set_keep_alive_timeout(limits.read_timeout_seconds);
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});

    // Decided on the headers alone, before a byte of the body is read: httplib's own check
    // would first read and throw away whatever a client says it sends. A body sent in chunks
    // has no length to judge, so an upload must give one.
    const std::size_t max_upload = limits.max_upload;
    http.set_pre_routing_handler([max_upload](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "POST") return httplib::Server::HandlerResponse::Unhandled;
        const std::string length = req.get_header_value("Content-Length");
        const auto declared = whole_number(length);
        if (length.empty() || !declared || *declared < 0) {
            send_error(res, 411, "an upload must say its length (Content-Length)");
        } else if (static_cast<std::uint64_t>(*declared) > max_upload) {
            send_error(res, 413, "the recording is too large");
        } else {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // The unread body must not be taken for the next request.
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Post("/api/games", [&s](const auto& req, auto& res) { s.upload(req, res); });
    http.Get("/api/table", [&s](const auto& req, auto& res) { s.table(req, res); });
    http.Get(R"(/api/games/(\d{1,18})\.tvr)",
             [&s](const auto& req, auto& res) { s.recording(req, res); });

    if (site) {
        http.Get(R"(/[^?]*)", [site](const httplib::Request& req, httplib::Response& res) {
            const SiteFile* f = site->find(req.path);
            if (!f) return send_error(res, 404, "nothing here");
            res.set_header("Cache-Control", f->cache_control);
            res.set_header("ETag", f->etag);
            res.set_header("Vary", "Accept-Encoding");
            if (req.get_header_value("If-None-Match") == f->etag) {
                res.status = 304;
                return;
            }
            const bool gzip =
                !f->gzipped.empty() &&
                req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
            if (gzip) res.set_header("Content-Encoding", "gzip");
            res.set_content(gzip ? f->gzipped : f->bytes, f->type);
        });
    }
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        // httplib takes a form's body for a short list of fields; a recording sent as a form
        // (curl -d) is refused as too large however small it is.
        if (res.status == 413 &&
            req.get_header_value("Content-Type") == "application/x-www-form-urlencoded") {
            return send_error(res, 413, "send the recording as application/octet-stream");
        }
        send_error(res, res.status, status_text(res.status));
    });
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
            std::string what = "internal error";
            try {
                std::rethrow_exception(e);
            } catch (const StorageError& err) {
                std::fprintf(stderr, "tervik-scores: database: %s\n", err.message.c_str());
                what = "the database is not answering; try again later";
            } catch (const std::exception& err) {
                std::fprintf(stderr, "tervik-scores: %s\n", err.what());
            } catch (...) {
            }
            send_error(res, 500, what);
        });
}

ScoreServer::~ScoreServer() = default;

std::optional<int> ScoreServer::bind(const std::string& host, int port) {
    if (port == 0) {
        port = state_->http.bind_to_any_port(host);
        if (port <= 0) return std::nullopt;
    } else if (!state_->http.bind_to_port(host, port)) {
        return std::nullopt;
    }
    if (state_->listening >= 0) ::listen(state_->listening, 512);
    return port;
}

bool ScoreServer::serve() {
    return state_->http.listen_after_bind();
}

void ScoreServer::stop() {
    state_->http.stop();
}

}  // namespace tervik::server
