#include "platform/core/Input.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Input, APressBetweenTwoFramesIsSeenForExactlyTheNextFrame) {
    Input in;
    in.setKey(Key::Escape, true);
    in.setKey(Key::Escape, false);
    EXPECT_FALSE(in.keyPressed(Key::Escape));  // not yet latched
    in.latch();
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_TRUE(in.backPressed());
    EXPECT_FALSE(in.key(Key::Escape));
    in.latch();
    EXPECT_FALSE(in.backPressed());
}

TEST(Input, EdgesAfterQuietFramesAreSeenForOneFrameEach) {
    Input in;
    for (int i = 0; i < 3; ++i)
        in.latch();
    in.setKey(Key::W, true);
    in.latch();
    EXPECT_TRUE(in.keyPressed(Key::W));
    in.latch();
    EXPECT_FALSE(in.keyPressed(Key::W));
    EXPECT_TRUE(in.key(Key::W));  // held through the quiet frames
    in.latch();
    in.setKey(Key::W, false);
    in.setGamepadButton(GamepadButton::A, true);
    in.latch();
    EXPECT_TRUE(in.keyReleased(Key::W));
    EXPECT_TRUE(in.gamepadPressed(GamepadButton::A));
    in.latch();
    EXPECT_FALSE(in.keyReleased(Key::W));
    EXPECT_FALSE(in.gamepadPressed(GamepadButton::A));
}

TEST(Input, BackKeyAlsoComesFromTheGamepad) {
    Input in;
    for (auto b : {GamepadButton::B, GamepadButton::Back}) {
        in.setGamepadButton(b, true);
        in.latch();
        EXPECT_TRUE(in.backPressed());
        in.latch();
        EXPECT_FALSE(in.backPressed());  // held, not pressed again
        in.setGamepadButton(b, false);
        in.latch();
    }
}

TEST(Input, LiftedFingerIsReleasedForOneFrameThenGone) {
    Input in;
    in.setPointer(3, {10, 20}, true);
    in.latch();
    EXPECT_TRUE(in.pointer(3)->pressed);
    in.removePointer(3);
    in.latch();
    ASSERT_NE(in.pointer(3), nullptr);
    EXPECT_TRUE(in.pointer(3)->released);
    EXPECT_FALSE(in.pointer(3)->down);
    in.latch();
    EXPECT_EQ(in.pointer(3), nullptr);
}

TEST(Input, ATapWithinOneFrameIsBothPressedAndReleased) {
    Input in;
    in.setPointer(0, {5, 5}, true);
    in.setPointer(0, {5, 5}, false);
    in.latch();
    EXPECT_TRUE(in.pointer(0)->pressed);
    EXPECT_TRUE(in.pointer(0)->released);
}
