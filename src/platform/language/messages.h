// The platform's own messages (complaints about the command line, warnings, errors) in the
// player's language. Each is written in German, the game's own language, with a %s for each
// part that changes (a path, a number, a reason); tools/update-pot.sh collects them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/language/catalogue.h"

namespace tervik {

// The catalogue every later `say` speaks from. Set once as the program starts, before any thread
// that could speak; German until then.
void speak_messages_in(const Catalogue& catalogue);

// `german` in the player's language, UTF-8, with `parts` put into its holes in order. A part
// is put in as it is: a path or a name is never looked up.
std::string say(const char* german, std::initializer_list<std::string_view> parts = {});

}  // namespace tervik
