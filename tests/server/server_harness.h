// Real servers for the tests: tervik-scores started as a process on 127.0.0.1, and a
// PostgreSQL of the tests' own in a temporary folder; both are stopped when dropped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tervik::testing {

struct Reply {
    int status = 0;  // 0: no answer at all
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class ScoreServerProcess {
public:
    // Starts tervik-scores with `args` after `--listen 127.0.0.1:0`; fails the test (and
    // returns nothing) when it does not say where it listens within a few seconds.
    static std::unique_ptr<ScoreServerProcess> start(const std::vector<std::string>& args);
    ~ScoreServerProcess();
    // Asks it to stop as an administrator would; true when it exits cleanly in time.
    bool stop();

    int port() const { return port_; }
    Reply upload(const std::string& name, const std::string& bytes) const;
    // `raw`: the body as it came over the wire, not decompressed.
    Reply get(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& headers = {},
              bool raw = false) const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class PostgresCluster {
public:
    // Nothing, with the reason in `why`, when PostgreSQL's programs are not installed.
    static std::unique_ptr<PostgresCluster> start(std::string& why);
    ~PostgresCluster();
    // A fresh, empty database; its URL for --database.
    std::string new_database();

private:
    std::filesystem::path bin_, folder_;
    int port_ = 0;
    pid_t pid_ = -1;
    int databases_ = 0;
};

std::string read_file(const std::filesystem::path& path);
std::filesystem::path golden_folder();

}  // namespace tervik::testing
