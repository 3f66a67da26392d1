#include "platform/core/Input.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Input, APressWithinOneFrameIsSeenForExactlyThatFrame) {
    Input in;
    in.beginFrame();
    in.setKey(Key::Escape, true);
    in.setKey(Key::Escape, false);
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_TRUE(in.backPressed());
    EXPECT_FALSE(in.key(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.backPressed());
}

TEST(Input, BackKeyAlsoComesFromTheGamepad) {
    Input in;
    for (auto b : {GamepadButton::B, GamepadButton::Back}) {
        in.beginFrame();
        in.setGamepadButton(b, true);
        EXPECT_TRUE(in.backPressed());
        in.beginFrame();
        EXPECT_FALSE(in.backPressed());  // held, not pressed again
        in.setGamepadButton(b, false);
    }
}

TEST(Input, LiftedFingerIsReleasedForOneFrameThenGone) {
    Input in;
    in.beginFrame();
    in.setPointer(3, {10, 20}, true);
    EXPECT_TRUE(in.pointer(3)->pressed);
    in.beginFrame();
    in.removePointer(3);
    ASSERT_NE(in.pointer(3), nullptr);
    EXPECT_TRUE(in.pointer(3)->released);
    in.beginFrame();
    EXPECT_EQ(in.pointer(3), nullptr);
}
