// Starting and stopping the real servers the tests talk to.
#include "server_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

// Runs the programs under test as child processes and makes sure they are stopped again. `spawn`
// starts them; `end_process`, called by both destructors, asks with SIGTERM and after ten seconds
// uses SIGKILL. The score server chooses its own port and is ready once it has printed it, while
// PostgreSQL is given a port from `free_port` and is pinged until it answers. A pid is set back to
// -1 once the process has been collected, so that no later step signals a stranger.
extern char** environ;

namespace tervik::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A negative `stdout_fd` leaves the child's output alone. The first argument must be a path, as
// PATH is not searched; -1 means that nothing was started.
pid_t spawn(const std::vector<std::string>& argv, int stdout_fd, bool stderr_too = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so a descriptor opened with O_CLOEXEC
    // reaches the child only as its output.
    if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    if (stdout_fd >= 0 && stderr_too) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process to end, up to `limit`; its exit status, or nothing if it still runs.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        int status = 0;
        // Looks before it checks the clock, so a limit of 0 still notices a process that has
        // ended. A status returned here has been collected: the pid may then go to another process
        // and must not be signalled again.
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        if (Clock::now() > until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void end_process(pid_t pid) {
    // kill() with -1 would signal every process it may, and with 0 the test's own group.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!wait_for(pid, std::chrono::seconds(10))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

int run(const std::vector<std::string>& argv, int output) {
    const pid_t pid = spawn(argv, output, true);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int free_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // Port 0, left by the zeroed address, has the system choose a free port, which getsockname
    // then reads back.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

Reply reply_of(const httplib::Result& r) {
    Reply out;
    if (r) {
        out.status = r->status;
        out.body = r->body;
        for (const auto& [name, value] : r->headers) out.headers.emplace(name, value);
    }
    return out;
}

}  // namespace

std::unique_ptr<ScoreServerProcess> ScoreServerProcess::start(
    const std::vector<std::string>& args) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return nullptr;
    }
    std::vector<std::string> argv{TERVIK_SCORES, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Owned before the process starts, so each early return below also ends the process through
    // the destructor.
    auto server = std::unique_ptr<ScoreServerProcess>(new ScoreServerProcess);
    server->pid_ = spawn(argv, out[1]);
    // With the test's own copy of the write end open, a server that died would never show as end
    // of file, and the loop would wait out its ten seconds.
    close(out[1]);
    // It says "listening on 127.0.0.1:PORT" once it listens.
    std::string said;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (said.find('\n') == std::string::npos && Clock::now() < until) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const auto colon = said.rfind(':');
    if (server->pid_ < 0 || said.find("listening on") == std::string::npos ||
        colon == std::string::npos) {
        ADD_FAILURE() << "tervik-scores did not start: " << said;
        return nullptr;
    }
    server->port_ = std::stoi(said.substr(colon + 1));
    return server;
}

ScoreServerProcess::~ScoreServerProcess() {
    end_process(pid_);
}

// Needs a running process, so call it once. After a timeout `pid_` is kept and the destructor can
// still end the process; after an exit it is cleared, because the pid has been collected.
bool ScoreServerProcess::stop() {
    kill(pid_, SIGTERM);
    const auto status = wait_for(pid_, std::chrono::seconds(10));
    if (!status) return false;
    pid_ = -1;
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

Reply ScoreServerProcess::upload(const std::string& name, const std::string& bytes) const {
    // A client for each call, so several threads can send through one object.
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return reply_of(c.Post(httplib::append_query_params("/api/games", {{"name", name}}), bytes,
                           "application/octet-stream"));
}

Reply ScoreServerProcess::get(const std::string& path,
                              const std::vector<std::pair<std::string, std::string>>& headers,
                              bool raw) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    c.set_decompress(!raw);
    httplib::Headers h;
    for (const auto& [name, value] : headers) h.emplace(name, value);
    return reply_of(c.Get(path, h));
}

std::unique_ptr<PostgresCluster> PostgresCluster::start(std::string& why) {
    std::filesystem::path bin;
    std::error_code ec;
    // The error code turns a missing folder into an empty loop. With several versions installed
    // the one listed last is taken, and the listing has no set order.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        if (std::filesystem::exists(entry.path() / "bin/initdb")) bin = entry.path() / "bin";
    }
    if (bin.empty()) {
        // `why` is filled only here; later problems are reported as test failures, so a caller can
        // tell a reason to skip from an error.
        why = "PostgreSQL's server programs are not installed (/usr/lib/postgresql/*/bin/initdb)";
        return nullptr;
    }
    auto c = std::unique_ptr<PostgresCluster>(new PostgresCluster);
    c->bin_ = bin;
    char folder[] = "/tmp/tervik-pg.XXXXXX";
    if (!mkdtemp(folder)) {
        ADD_FAILURE() << "no temporary folder";
        return nullptr;
    }
    c->folder_ = folder;
    // PostgreSQL will not run as root: then it runs as nobody, in a folder nobody owns.
    std::vector<std::string> as_user;
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(folder, nobody->pw_uid, nobody->pw_gid) != 0) {
            ADD_FAILURE() << "cannot hand the folder to nobody";
            return nullptr;
        }
        // setpriv replaces itself with the program it starts, so the pid from `spawn` is
        // PostgreSQL's own and signals reach it.
        as_user = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
    }
    const std::string data = (c->folder_ / "data").string();
    std::vector<std::string> initdb = as_user;
    for (const std::string& a :
         {(bin / "initdb").string(), std::string("-D"), data, std::string("-U"),
          std::string("tervik"), std::string("-E"), std::string("UTF8"), std::string("--locale=C"),
          std::string("-A"), std::string("trust"), std::string("--no-sync")}) {
        initdb.push_back(a);
    }
    // Opened by the test and handed on as a descriptor, so the user `nobody` needs no rights to
    // the file. initdb and the PostgreSQL attempts share its position and write one after another.
    const int log = open((c->folder_.string() + ".log").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (run(initdb, log) != 0) {
        close(log);
        ADD_FAILURE() << "initdb failed:\n" << read_file(c->folder_.string() + ".log");
        return nullptr;
    }
    const std::string log_path = c->folder_.string() + ".log";
    auto log_tail = [&] {
        const std::string text = read_file(log_path);
        return text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    };
    // The port was free a moment ago; a test started beside this one may take it first, and
    // then PostgreSQL stops at once and another port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        c->port_ = free_port();
        std::vector<std::string> postgres = as_user;
        // The socket goes into the cluster's own folder, where the user running it may write;
        // fsync is off because the data is thrown away.
        for (const std::string& a :
             {(bin / "postgres").string(), std::string("-D"), data, std::string("-h"),
              std::string("127.0.0.1"), std::string("-p"), std::to_string(c->port_),
              std::string("-k"), c->folder_.string(), std::string("-c"),
              std::string("fsync=off")}) {
            postgres.push_back(a);
        }
        c->pid_ = spawn(postgres, log, true);
        const std::string url =
            "postgresql://tervik@127.0.0.1:" + std::to_string(c->port_) + "/postgres";
        const auto until = Clock::now() + std::chrono::seconds(30);
        bool stopped = false;
        while (!stopped && PQping(url.c_str()) != PQPING_OK) {
            stopped = wait_for(c->pid_, std::chrono::milliseconds(0)).has_value();
            if (!stopped && Clock::now() > until) {
                close(log);
                ADD_FAILURE() << "PostgreSQL did not answer within 30 s:\n" << log_tail();
                return nullptr;  // and the cluster's end stops it
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!stopped) {
            close(log);
            return c;
        }
        // The process has ended and been collected above, so neither the next try nor the
        // destructor may signal it.
        c->pid_ = -1;
    }
    close(log);
    ADD_FAILURE() << "PostgreSQL did not start:\n" << log_tail();
    return nullptr;
}

PostgresCluster::~PostgresCluster() {
    // The process must end before its files go. The error codes keep the destructor from throwing.
    end_process(pid_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::remove(folder_.string() + ".log", ec);
}

std::string PostgresCluster::new_database() {
    const std::string base = "postgresql://tervik@127.0.0.1:" + std::to_string(port_) + "/";
    // Our own name, never a caller's: CREATE DATABASE takes no parameters.
    std::string name = "t";
    name += std::to_string(++databases_);
    PGconn* c = PQconnectdb((base + "postgres").c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return base + name;
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path golden_folder() {
    return std::filesystem::path(TERVIK_SOURCE_DIR) / "tests/replay/golden";
}

}  // namespace tervik::testing
