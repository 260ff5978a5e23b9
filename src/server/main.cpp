// tervik-scores: the world table's server. Every upload is replayed on the game's own rules
// before it is ranked; all state is in the database, so several servers on one PostgreSQL are
// one service.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/language/messages.h"
#include "platform/language/translating_platform.h"
#include "server/score_server.h"
#include "server/storage.h"

namespace {

// Turns the command line into options, opens the one store they name, loads the site folder if
// there is one, and serves HTTP until a signal ends it. A bad command line prints this text on
// standard error and exits with 2, while a failure to open, load, bind or serve gives 1. main
// blocks the stop signals first, then builds storage, site and server in that order, since the
// server keeps referring to the other two. A separate thread turns a signal into a stop, and main
// joins it before returning.
constexpr const char* k_usage =
    "Usage: tervik-scores --listen HOST:PORT (--data DIR | --database "
    "postgresql://USER@HOST:PORT/DB)\n"
    "                     [--workers N] [--queue N] [--max-upload BYTES] [--replay-limit SECONDS]\n"
    "                     [--uploads-per-minute N] [--upload-burst N] [--site DIR]\n"
    "\n"
    "Serves the world table: POST /api/games?name=NAME (a recording), GET /api/table?limit=N,\n"
    "GET /api/games/ID.tvr. Every game is replayed before it is ranked.\n"
    "  --listen HOST:PORT     where to listen; port 0 takes a free port (the line on standard\n"
    "                         output says which)\n"
    "  --data DIR             keep the table in DIR/scores.sqlite\n"
    "  --database URL         keep it in PostgreSQL instead\n"
    "  --site DIR             serve the browser build in DIR at /\n"
    "  --workers N            games replayed at once (default: one per processor)\n"
    "  --queue N              uploads waiting for a worker before the server answers 503\n"
    "  --max-upload BYTES     the largest recording taken (default 4194304)\n"
    "  --replay-limit SECONDS the longest one replay may take (default 10)\n"
    "  --uploads-per-minute N uploads one address may make each minute (default 30)\n"
    "  --upload-burst N       of which this many at once (default 10)\n";

// What parse hands to main once checked: a port from 0 to 65535 and exactly one of data and
// database filled in. An empty site means that only the API is served.
struct Options {
    std::string host;
    // Stays -1 unless --listen is given. Zero cannot mark that, being a valid request for a free
    // port.
    int port = -1;
    std::string data, database, site;
    tervik::server::Limits limits;
};

// Never returns, so callers need no else after it: the code that follows may count on the check
// having passed.
[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "tervik-scores: %s\n%s", message.c_str(), k_usage);
    std::exit(2);
}

// Reads a whole option value as a number within both bounds, or ends the program through refuse.
// Callers that need an integer cast the result, which cuts fractions: 2.7 workers become 2.
double number(const std::string& option, const std::string& text, double least, double most) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        // Reached by text that is no number, such as "abc", and by one too large for a double,
        // such as 1e999.
        used = 0;
    }
    // stod stops at the first character it cannot use, so "12x" gives 12 with 2 of 3 characters
    // used and is refused. The range test is negated on purpose: "nan" parses, but fails every
    // comparison, and so is refused too.
    if (used != text.size() || !(v >= least && v <= most)) {
        refuse(option + " takes a number from " + std::to_string(least) + " to " +
               std::to_string(most));
    }
    return v;
}

// Takes the words in pairs of option and value, except for --help, which acts at once. An option
// given twice keeps its last value. Rules that span several options wait until the loop has seen
// them all.
Options parse(const std::vector<std::string>& args) {
    Options o;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, and the server needs at least
    // one worker.
    o.limits.workers = cores > 0 ? cores : 1;
    bool queue_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(k_usage, stdout);
            std::exit(0);
        }
        if (i + 1 >= args.size()) refuse("unknown option or missing value: " + a);
        // Steps past the value, so that the loop does not take it for the next option.
        const std::string& v = args[++i];
        if (a == "--listen") {
            // The last colon splits, so a host may hold colons itself: "::1:8080" gives host "::1"
            // and port 8080. A colon at the start leaves no host and is refused.
            const auto colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0) refuse("--listen takes HOST:PORT");
            o.host = v.substr(0, colon);
            o.port = static_cast<int>(number(a, v.substr(colon + 1), 0, 65535));
        } else if (a == "--data") {
            o.data = v;
        } else if (a == "--site") {
            o.site = v;
        } else if (a == "--database") {
            o.database = v;
        } else if (a == "--workers") {
            o.limits.workers = static_cast<std::size_t>(number(a, v, 1, 256));
        } else if (a == "--queue") {
            o.limits.queue = static_cast<std::size_t>(number(a, v, 1, 100000));
            queue_given = true;
        } else if (a == "--max-upload") {
            o.limits.max_upload = static_cast<std::size_t>(number(a, v, 1024, 1 << 30));
        } else if (a == "--replay-limit") {
            // Seconds become whole milliseconds after the multiplication, so 2.5 gives 2500 and
            // the least value, 0.001, still gives 1 rather than 0.
            o.limits.replay_limit =
                std::chrono::milliseconds(static_cast<long>(number(a, v, 0.001, 3600) * 1000));
        } else if (a == "--uploads-per-minute") {
            o.limits.uploads_per_minute = number(a, v, 0.001, 1e9);
        } else if (a == "--upload-burst") {
            o.limits.upload_burst = number(a, v, 1, 1e9);
        } else {
            refuse("unknown option: " + a);
        }
    }
    if (o.port < 0) refuse("--listen HOST:PORT is needed");
    // Equal means both missing or both given, and either is refused, so main can choose the store
    // by looking at database alone.
    if (o.data.empty() == o.database.empty()) refuse("give one of --data DIR and --database URL");
    // Worked out after the loop so that --workers counts wherever it stands: 8 workers give a
    // queue of 32, unless --queue set one.
    if (!queue_given) o.limits.queue = 4 * o.limits.workers;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    namespace server = tervik::server;
    // The API answers in English, as its own refusals are written: what the recordings' reader
    // says of a damaged file would otherwise come in the game's German.
    tervik::speak_messages_in(tervik::load_language("en").catalogue);
    const Options o = parse(std::vector<std::string>(argv + (argc > 0), argv + argc));

    // SIGINT and SIGTERM are taken by one thread that stops the server, so every other thread
    // (the workers, httplib's) must block them: done before any is started.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection the other side has closed then fails with an error in that call
    // instead of ending the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<server::Storage> storage;
    try {
        storage =
            o.database.empty() ? server::open_sqlite(o.data) : server::open_postgresql(o.database);
    } catch (const server::StorageError& e) {
        std::fprintf(stderr, "tervik-scores: %s\n", e.message.c_str());
        return 1;
    }
    std::optional<server::Site> site;
    if (!o.site.empty()) {
        try {
            site = server::Site::load(o.site);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tervik-scores: %s\n", e.what());
            return 1;
        }
        // A folder without files is more likely a wrong path than a wish, so it stops the start
        // instead of answering every page with 404.
        if (site->empty()) {
            std::fprintf(stderr, "tervik-scores: %s holds no files\n", o.site.c_str());
            return 1;
        }
    }
    // Storage and site are passed by reference and pointer. Both are declared before the server
    // and are therefore destroyed after it.
    server::ScoreServer http(*storage, o.limits, site ? &*site : nullptr);
    // Bound before the stopper thread starts, so the early return below leaves no unjoined
    // std::thread, whose destructor would end the program.
    const auto port = http.bind(o.host, o.port);
    if (!port) {
        std::fprintf(stderr, "tervik-scores: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    // A stop asked for before the server runs would be forgotten once it starts: it is asked
    // again until serving has ended.
    std::atomic<bool> ended{false};
    std::thread stopper([&http, &ended, stop_signals] {
        int signal = 0;
        sigwait(&stop_signals, &signal);
        while (!ended) {
            http.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Prints the port actually bound, which differs from o.port when that is 0. The flush matters
    // when output goes to a pipe or file, where the line would otherwise sit in the buffer while
    // serve blocks.
    std::printf("tervik-scores: listening on %s:%d\n", o.host.c_str(), *port);
    std::fflush(stdout);
    const bool served = http.serve();
    // Must come before the wake-up signal: the stopper, once out of sigwait, loops until it sees
    // this.
    ended = true;
    // Ends the stopper's wait when serving ended without a signal (it stays pending otherwise).
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The thread uses http and ended by reference, so it has to finish before main's locals go.
    stopper.join();
    return served ? 0 : 1;
}
