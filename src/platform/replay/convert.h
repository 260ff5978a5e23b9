// Recordings of the first format written again in the current one, so that they keep playing
// after a build that draws differently: only a build whose calls are those of the build that
// made them can play them, and this one can.
#pragma once

#include <optional>
#include <string>

#include "core/platform.h"
#include "platform/replay/replay_format.h"

namespace tervik::replay {

// Plays a first-format recording once on the rules with the recorder between them and the
// player, and checks that what it wrote plays to the same end. The new file keeps the game's
// version and start time. Nothing, with the reason, when the old one does not play to its end
// here. `inner` lends the built-in resources, as to a verifying replay.
std::optional<std::string> convert_first_format(const Recording& old, Platform& inner,
                                                std::string& error);

}  // namespace tervik::replay
