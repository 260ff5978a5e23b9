// A platform between the rules and another one that draws, colours and sounds more than the
// rules ask, in every pass: what a later build that only changed its drawing looks like to the
// platform below it. Everything else is passed on unchanged.
#pragma once

#include "platform/forwarding_platform.h"

namespace tervik::testing {

class RedrawingPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    void present() override {
        // Nothing anybody can see: the colour set again, an empty text, a turn to where the next
        // pass turns anyway; and a sound that was never there.
        inner_.set_colour(inner_.colour());
        inner_.draw_text(0, 0, "");
        inner_.draw_picture(Picture::blink, -1000, -1000);
        inner_.play_sound(Sound::turn);
        inner_.set_rotation(0);
        inner_.present();
    }
    void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
        inner_.draw_text(x, y, text);
        inner_.set_colour(inner_.colour());
    }
    void pass_started() override {
        inner_.pass_started();
        inner_.set_colour(Colour{1, 2, 3});
        inner_.draw_text(800, 600, "v2");
        inner_.set_colour(k_white);
    }
};

}  // namespace tervik::testing
