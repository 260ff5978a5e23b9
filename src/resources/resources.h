// The files of dat/, carried inside the executable and looked up by their path.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tervik::resources {

std::optional<std::string_view> find(std::string_view path);
std::vector<std::string_view> paths();

}  // namespace tervik::resources
