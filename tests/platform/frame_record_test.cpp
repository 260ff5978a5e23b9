// A pass presents its frame exactly when the screen would otherwise show something else than a
// full redraw of that frame.
#include "platform/sdl/frame_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervik {
namespace {

const DrawOp k_stone{Picture::red, 400, 300, 0, k_white, {}};
const DrawOp k_caption{Picture::count, 320, 300, 0, k_white, "loading...graphics"};

// Builds and finishes one frame of `ops`; returns whether it was to be presented.
bool pass(FrameRecord& frame, const std::vector<DrawOp>& ops) {
    frame.begin();
    for (const DrawOp& op : ops) frame.add(op);
    const bool presented = frame.must_present();
    frame.finish();
    return presented;
}

TEST(FrameRecord, PresentsTheFirstFrameEvenWhenEmpty) {
    FrameRecord frame;
    EXPECT_TRUE(pass(frame, {}));
    EXPECT_FALSE(pass(frame, {}));
}

TEST(FrameRecord, PresentsExactlyTheFramesThatDifferFromTheOneShown) {
    DrawOp moved = k_stone;
    moved.x += 1;
    DrawOp turned = k_stone;
    turned.rotation = 45;
    DrawOp lit = k_stone;
    lit.colour = Colour{255, 255, 0};
    DrawOp other_picture = k_stone;
    other_picture.picture = Picture::blue;
    DrawOp other_text = k_caption;
    other_text.text = "loading...sounds";
    const std::vector<DrawOp> base{k_stone, k_caption};
    const struct {
        const char* what;
        std::vector<DrawOp> next;
        bool presented;
    } cases[] = {
        {"the same draws", base, false},
        {"a stone one pixel on", {moved, k_caption}, true},
        {"a turn", {turned, k_caption}, true},
        {"another colour", {lit, k_caption}, true},
        {"another picture", {other_picture, k_caption}, true},
        {"another text", {k_stone, other_text}, true},
        {"the same draws in another order", {k_caption, k_stone}, true},
        {"one draw fewer", {k_stone}, true},
        {"one draw more", {k_stone, k_caption, k_stone}, true},
        {"nothing at all", {}, true},
    };
    for (const auto& c : cases) {
        FrameRecord frame;
        pass(frame, base);
        EXPECT_EQ(pass(frame, c.next), c.presented) << c.what;
        // The frame just finished is now the one to compare against.
        EXPECT_FALSE(pass(frame, c.next)) << c.what << ", drawn again";
    }
}

TEST(FrameRecord, ARepaintRequestPresentsTheNextFrameOnce) {
    FrameRecord frame;
    pass(frame, {k_stone});
    frame.request_repaint();
    EXPECT_TRUE(pass(frame, {k_stone}));
    EXPECT_FALSE(pass(frame, {k_stone}));
}

TEST(FrameRecord, ARepaintWhileWaitingKeepsTheShownFrame) {
    FrameRecord frame;
    pass(frame, {k_stone});
    frame.begin();  // the game clears and then waits for a key, drawing nothing
    frame.request_repaint();
    ASSERT_TRUE(frame.repaint_wanted());
    EXPECT_EQ(frame.shown(), std::vector<DrawOp>{k_stone});
    frame.repainted();
    EXPECT_FALSE(frame.repaint_wanted());
    EXPECT_FALSE(pass(frame, {k_stone}));
}

TEST(FrameRecord, WithSkippingOffEveryFrameIsPresented) {
    FrameRecord frame(false);
    EXPECT_TRUE(pass(frame, {k_stone}));
    EXPECT_TRUE(pass(frame, {k_stone}));
}

}  // namespace
}  // namespace tervik
