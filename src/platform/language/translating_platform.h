// The player's language, put between the rules and the platform: the rules keep saying their
// German texts and asking for their German files, and this turns both into the language's own on
// their way out. Recorders sit above it, so a recording never depends on the language.
#pragma once

#include <string>
#include <string_view>

#include "platform/forwarding_platform.h"
#include "platform/language/catalogue.h"

namespace tervik {

struct Language {
    std::string code{"de"};
    Catalogue catalogue;
};

// The language with its embedded catalogue. German, with a warning for `warnings`, when the
// code names no language of the game or its catalogue cannot be read.
Language load_language(std::string_view code, std::string* warning = nullptr);

class TranslatingPlatform : public ForwardingPlatform {
public:
    TranslatingPlatform(Platform& inner, const Language& language)
        : ForwardingPlatform(inner), language_(language) {}

    void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override;
    // The language's variant of a lettered picture or a text where it has one.
    std::optional<std::string_view> open_resource(std::string_view path) override;
    [[noreturn]] void fatal(std::string_view message) override;
    void warn(std::string_view message) override;

private:
    const Language& language_;
};

}  // namespace tervik
