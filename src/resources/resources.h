// The files of dat/, carried inside the executable and looked up by their path.
#pragma once

#include <optional>
#include <string_view>

namespace tervik::resources {

std::optional<std::string_view> find(std::string_view path);

// Where the browser's game looks for what it does not carry: the player's language, fetched
// apart from the program. Only builds that split their files call it.
std::optional<std::string_view> find_loaded(std::string_view path);

}  // namespace tervik::resources
