/*
 * Feeds raw key, gamepad and pointer changes into `Input` and checks what a frame sees of them.
 * Changes are collected by the `set` calls and become visible at `latch()`, which stands for the
 * start of a frame: it publishes the edges gathered since the last one and drops the older ones.
 * The tests therefore feed first, latch, then ask, and latch again to see an edge vanish.
 */
#include "platform/core/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

TEST(Input, APressBetweenTwoFramesIsSeenForExactlyTheNextFrame) {
    Input in;
    in.setKey(Key::Escape, true);
    in.setKey(Key::Escape, false);
    EXPECT_FALSE(in.keyPressed(Key::Escape));  // not yet latched
    in.latch();
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_TRUE(in.backPressed());
    // The key is already up again at the latch, so only the edge tells that it was pressed.
    EXPECT_FALSE(in.key(Key::Escape));
    in.latch();
    EXPECT_FALSE(in.backPressed());
}

TEST(Input, EdgesAfterQuietFramesAreSeenForOneFrameEach) {
    Input in;
    // Start from frames without input, so that the press has to be noticed after a quiet stretch.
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
    // One latch takes up a key's release and a button's press together; neither may hide the
    // other.
    in.latch();
    EXPECT_TRUE(in.keyReleased(Key::W));
    EXPECT_TRUE(in.gamepadPressed(GamepadButton::A));
    in.latch();
    EXPECT_FALSE(in.keyReleased(Key::W));
    EXPECT_FALSE(in.gamepadPressed(GamepadButton::A));
}

// Callers skip asking each key in a frame without an edge; the flag must never hide one.
TEST(Input, AnyButtonEdgeNeverHidesAPressOrARelease) {
    // The slow way, asking each key and button, against which the flag is measured.
    const auto shown = [](const Input& in) {
        bool any = false;
        for (int k = 0; k < int(Key::Count); ++k)
            any = any || in.keyPressed(Key(k)) || in.keyReleased(Key(k));
        for (int b = 0; b < int(GamepadButton::Count); ++b)
            any = any || in.gamepadPressed(GamepadButton(b));
        return any;
    };
    const std::vector<std::function<void(Input&)>> feeds = {
        [](Input&) {},
        [](Input& in) { in.setKey(Key::Up, true); },
        [](Input& in) { in.setKey(Key::Up, true); },  // still held: no edge
        [](Input&) {},
        [](Input& in) { in.setGamepadButton(GamepadButton::DpadLeft, true); },
        [](Input& in) { in.setGamepadButton(GamepadButton::DpadLeft, false); },
        [](Input& in) {
            in.setKey(Key::Enter, true);  // down and up between two frames
            in.setKey(Key::Enter, false);
        },
        [](Input&) {},
        [](Input& in) { in.setKey(Key::Up, false); },
        [](Input&) {},
    };
    Input in;
    std::vector<bool> quiet;
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        feeds[i](in);
        in.latch();
        // Holds in one direction only: an edge found must raise the flag, but the flag may be up
        // when `shown` finds nothing. Frame 5 is such a case, as `shown` does not ask about
        // gamepad releases.
        EXPECT_TRUE(!shown(in) || in.anyButtonEdge()) << "frame " << i;
        quiet.push_back(!in.anyButtonEdge());
    }
    // And it is clear again in the quiet frames, so that the skip happens.
    EXPECT_EQ(quiet,
              (std::vector<bool>{true, false, true, true, false, false, false, true, false, true}));
}

TEST(Input, BackKeyAlsoComesFromTheGamepad) {
    Input in;
    for (auto b : {GamepadButton::B, GamepadButton::Back}) {
        in.setGamepadButton(b, true);
        in.latch();
        EXPECT_TRUE(in.backPressed());
        in.latch();
        EXPECT_FALSE(in.backPressed());  // held, not pressed again
        // Let go and latch, so that the next button starts with nothing held.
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
    // The pointer stays for one frame after its removal so that callers can see the release; from
    // the next latch on, the lookup gives null.
    ASSERT_NE(in.pointer(3), nullptr);
    EXPECT_TRUE(in.pointer(3)->released);
    EXPECT_FALSE(in.pointer(3)->down);
    in.latch();
    EXPECT_EQ(in.pointer(3), nullptr);
}

TEST(Input, ATapWithinOneFrameIsBothPressedAndReleased) {
    Input in;
    // Both calls come before the latch. Comparing only the states at two latches would show up and
    // up, and lose the tap.
    in.setPointer(0, {5, 5}, true);
    in.setPointer(0, {5, 5}, false);
    in.latch();
    EXPECT_TRUE(in.pointer(0)->pressed);
    EXPECT_TRUE(in.pointer(0)->released);
}
