// In the browser the player chooses on the page, which sends to the server it was loaded from:
// the page's choice is the setting, asked afresh each time, so agreeing or taking it back counts
// from the next game on.
#include <emscripten.h>

#include <cstdlib>

#include "platform/language/messages.h"
#include "platform/world/world_outbox.h"

namespace tervik::world {

namespace {
// The page's server when the player agreed to send, else an empty text; a copy the caller frees.
// clang-format off
EM_JS(char*, page_world, (), {
    const url = Module['tervikWorld'] ? Module['tervikWorld']() : "";
    return stringToNewUTF8(url || "");
});
// clang-format on
}  // namespace

std::optional<std::string> read_setting() {
    char* chosen = page_world();
    std::string url = chosen ? chosen : "";
    std::free(chosen);
    if (url.empty() || url_problem(url)) return std::nullopt;
    return url;
}

bool write_setting(std::string_view, std::string& error) {
    error = say("im Browser schickt die Wahl auf der Seite die Spiele an ihre Weltrangliste");
    return false;
}

}  // namespace tervik::world
