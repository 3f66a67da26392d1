#include "platform/ads/InputCapture.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::ads::InputCapture;

namespace {

// One frame of the engine's input phase: feeding, the capture, the latch.
struct Frames {
    Input input;
    InputCapture capture;
    void step(bool holding) {
        if (holding)
            capture.hold(input);
        else
            capture.release();
        input.latch();
    }
};

}  // namespace

TEST(InputCapture, KeysAndPadsNeverReachTheGameWhileHeld) {
    Frames f;
    f.input.setKey(Key::W, true);  // held since before the hold
    f.step(false);
    ASSERT_TRUE(f.input.key(Key::W));

    f.input.setKey(Key::Escape, true);
    f.input.setKey(Key::Escape, false);  // down and up within one frame
    f.input.setGamepadButton(GamepadButton::B, true);
    f.input.setGamepadAxis(GamepadAxis::LeftX, 1.0f);
    f.input.addScroll(3.0f);
    f.step(true);
    EXPECT_FALSE(f.input.key(Key::W));
    EXPECT_FALSE(f.input.keyPressed(Key::Escape));
    EXPECT_FALSE(f.input.backPressed());
    EXPECT_FALSE(f.input.gamepadButton(GamepadButton::B));
    EXPECT_EQ(f.input.gamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(f.input.scroll(), 0.0f);

    f.input.setKey(Key::Space, true);
    f.step(true);
    EXPECT_FALSE(f.input.keyPressed(Key::Space));

    // After the hold: W released meanwhile gives no edge; a new press counts.
    f.input.setKey(Key::W, false);
    f.step(false);
    EXPECT_FALSE(f.input.keyReleased(Key::W));
    f.input.setKey(Key::Escape, true);
    f.step(false);
    EXPECT_TRUE(f.input.backPressed());
}

TEST(InputCapture, PointersStillComeAndGo) {
    Frames f;
    f.input.setPointer(0, {10, 10});
    f.step(false);

    f.input.setPointer(0, {100, 200}, true);
    f.step(true);
    const Pointer* p = f.input.pointer(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->pressed);
    EXPECT_TRUE(p->down);
    EXPECT_EQ(p->position, glm::vec2(100, 200));

    f.input.setPointer(0, {120, 200});
    f.step(true);
    EXPECT_FALSE(f.input.pointer(0)->pressed);
    EXPECT_EQ(f.input.pointer(0)->position, glm::vec2(120, 200));

    f.input.setPointer(0, {120, 200}, false);
    f.step(true);
    EXPECT_TRUE(f.input.pointer(0)->released);

    // A quick tap within one frame keeps both edges.
    f.input.setPointer(0, {50, 50}, true);
    f.input.setPointer(0, {50, 50}, false);
    f.step(true);
    EXPECT_TRUE(f.input.pointer(0)->pressed);
    EXPECT_TRUE(f.input.pointer(0)->released);

    // A finger that lifts is gone the frame after.
    f.input.setPointer(1001, {5, 5}, true);
    f.step(true);
    f.input.removePointer(1001);
    f.step(true);
    EXPECT_TRUE(f.input.pointer(1001)->gone);
    f.step(true);
    EXPECT_EQ(f.input.pointer(1001), nullptr);
}

TEST(InputCapture, APressBegunBeforeTheHoldIsIgnoredUntilLifted) {
    Frames f;
    f.input.setPointer(0, {300, 300}, true);
    f.step(false);
    f.step(true);
    const Pointer* p = f.input.pointer(0);
    EXPECT_TRUE(p == nullptr || (!p->down && !p->pressed));
    f.input.setPointer(0, {300, 300}, false);
    f.step(true);
    p = f.input.pointer(0);
    EXPECT_TRUE(p == nullptr || !p->released);
    // The next press is the card's.
    f.input.setPointer(0, {300, 300}, true);
    f.step(true);
    ASSERT_NE(f.input.pointer(0), nullptr);
    EXPECT_TRUE(f.input.pointer(0)->pressed);
}
