// The draws of a frame, kept so that a pass whose picture equals the one on screen is not
// rasterised again, and so that the screen can be repainted while nothing is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform.h"

namespace tervik {

// One draw call with the state it was made in. `picture` is Picture::count for text.
struct DrawOp {
    Picture picture = Picture::count;
    std::int32_t x = 0, y = 0, rotation = 0;
    Colour colour = k_white;
    std::string text;
    friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

// Everything on screen snaps to slots, so most passes draw exactly the frame already shown.
// Drawing the same list twice gives the same pixels; the screen can still lose them (uncovered,
// resized, full-screen toggled), and then a repaint is asked for.
class FrameRecord {
public:
    // `skip_unchanged` false presents every frame, as a full redraw every pass would.
    explicit FrameRecord(bool skip_unchanged = true) : skip_unchanged_(skip_unchanged) {}

    void begin() { building_.clear(); }
    void add(DrawOp op) { building_.push_back(std::move(op)); }
    void request_repaint() { repaint_wanted_ = true; }
    bool repaint_wanted() const { return repaint_wanted_; }

    // Whether the frame being built must be rasterised and presented. True for the very first
    // frame too: an empty list still has to put black on a fresh window.
    bool must_present() const {
        return !skip_unchanged_ || repaint_wanted_ || !any_shown_ || building_ != shown_;
    }

    // The frame being built is now the one on screen (whether it was presented or equal to it).
    void finish() {
        shown_.swap(building_);
        building_.clear();
        any_shown_ = true;
        repaint_wanted_ = false;
    }

    // The shown frame is back on screen after a repaint; the frame being built is untouched.
    void repainted() { repaint_wanted_ = false; }

    const std::vector<DrawOp>& building() const { return building_; }
    const std::vector<DrawOp>& shown() const { return shown_; }

private:
    bool skip_unchanged_;
    bool repaint_wanted_ = false;
    bool any_shown_ = false;
    std::vector<DrawOp> building_;
    std::vector<DrawOp> shown_;
};

}  // namespace tervik
