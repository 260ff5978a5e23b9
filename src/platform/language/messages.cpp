// The platform's messages, looked up whole by their German text and then filled in.
#include "platform/language/messages.h"

namespace tervik {

namespace {

Catalogue& message_catalogue() {
    static Catalogue catalogue;
    return catalogue;
}

}  // namespace

void speak_messages_in(const Catalogue& catalogue) {
    message_catalogue() = catalogue;
}

std::string say(const char* german, std::initializer_list<std::string_view> parts) {
    const std::string* translated = message_catalogue().find(german);
    const std::string_view pattern = translated ? std::string_view(*translated) : german;
    std::string out;
    auto part = parts.begin();
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t hole = pattern.find("%s", at);
        if (hole == std::string_view::npos) {
            out += pattern.substr(at);
            break;
        }
        out += pattern.substr(at, hole - at);
        // A hole without a part stays visible rather than taking something else's place.
        if (part != parts.end()) {
            out += *part++;
        } else {
            out += "%s";
        }
        at = hole + 2;
    }
    return out;
}

}  // namespace tervik
