// The browser build's files, served beside the API: read once at start, each kept as it is and
// gzip-compressed, with a validator and a cache policy, so a page load costs little and a
// revisit costs a 304. Only the files found at start are served: no request reaches the disk.
#pragma once

#include <map>
#include <string>

namespace tervik::server {

struct SiteFile {
    std::string bytes, gzipped;  // gzipped: empty when compressing does not pay
    std::string type, etag, cache_control;
};

class Site {
public:
    // Every regular file in `folder` and below; throws std::runtime_error when it cannot be read.
    static Site load(const std::string& folder);
    // "/" is index.html.
    const SiteFile* find(const std::string& path) const;
    bool empty() const { return files_.empty(); }

private:
    std::map<std::string, SiteFile> files_;
};

}  // namespace tervik::server
