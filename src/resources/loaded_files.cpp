// The browser's game carries only its own, German files: the page fetches the player's language
// apart and unpacks it under /language before the game starts (dist/web/page.js).
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "resources/resources.h"

namespace tervik::resources {

std::optional<std::string_view> find_loaded(std::string_view path) {
    // Read once and kept for good: callers hold on to the views as they do to built-in files.
    static std::map<std::string, std::string, std::less<>> kept;
    if (const auto it = kept.find(path); it != kept.end()) return std::string_view(it->second);
    std::ifstream in("/language/" + std::string(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return std::nullopt;
    return std::string_view(kept.emplace(std::string(path), bytes.str()).first->second);
}

}  // namespace tervik::resources
