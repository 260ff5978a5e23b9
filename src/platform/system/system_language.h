// The language the player's system asks programs to speak, as one of the game's languages
// (German when it names none of them).
#pragma once

#include <string_view>

namespace tervik {

std::string_view system_language();

}  // namespace tervik
