// Gamepads on SDL's own device path: virtual controllers attached, pressed, pushed and
// unplugged, every event read back from SDL's queue as the window does. No display needed.
#include "app/Gamepads.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

namespace {

using platform::GamepadAxis;
using platform::GamepadButton;

// The tests go through this list to show that no other button is held, so a button left out of it
// would go unchecked.
constexpr GamepadButton kAllButtons[] = {
    GamepadButton::A,
    GamepadButton::B,
    GamepadButton::X,
    GamepadButton::Y,
    GamepadButton::Back,
    GamepadButton::Start,
    GamepadButton::LeftShoulder,
    GamepadButton::RightShoulder,
    GamepadButton::DpadUp,
    GamepadButton::DpadDown,
    GamepadButton::DpadLeft,
    GamepadButton::DpadRight,
};
// Serves the same purpose for the axes: those not being moved are expected to read exactly zero.
constexpr GamepadAxis kAllAxes[] = {GamepadAxis::LeftX,       GamepadAxis::LeftY,
                                    GamepadAxis::RightX,      GamepadAxis::RightY,
                                    GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger};

// Tests change virtual devices and then call pump(); nothing reaches input before that. Since
// button() and axis() need the pad already opened, a pump() must also come between plugIn() and
// the first use of either.
class GamepadsTest : public ::testing::Test {
protected:
    // SDL's controller subsystem is started once for the whole suite, so devices and queued events
    // would outlast a single test if TearDown did not remove them.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

    void TearDown() override {
        // unplug() erases the id from attached_, which is what ends this loop. The pump afterwards
        // takes the removal events off SDL's queue before the next test starts.
        while (!attached_.empty())
            unplug(attached_.back());
        pump();
    }

    // A virtual controller plugged in; its events are left for pump().
    SDL_JoystickID plugIn() {
        // The pad has every standard axis and button and no hats, so its d-pad arrives as plain
        // buttons.
        const int device =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        // A device index shifts as pads come and go, while the instance id stays with the pad, so
        // the id is what tests keep.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        attached_.push_back(id);
        return id;
    }
    void unplug(SDL_JoystickID id) {
        // Detaching takes a device index, so the current one is looked up from the id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        std::erase(attached_, id);
    }
    // The pad's joystick, once Gamepads has opened it.
    static SDL_Joystick* joystick(SDL_JoystickID id) {
        // SDL finds only opened joysticks by instance id, so a null here means the pad was not
        // opened, usually because no pump() followed plugIn().
        SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
        EXPECT_NE(j, nullptr) << "pad " << id << " not open";
        return j;
    }
    static void button(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
        // This only stores the new state; SDL turns it into an event when the queue is next
        // polled, in pump().
        SDL_JoystickSetVirtualButton(joystick(id), b, down ? 1 : 0);
    }
    static void axis(SDL_JoystickID id, SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick(id), a, value);
    }
    // One frame: SDL's queue into the pads, then the latch.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads.handle(e, input);
        // Latched once the queue is empty, so all events of one pump() count as the same frame.
        input.latch();
    }
    void expectNothingHeld() const {
        for (GamepadButton b : kAllButtons)
            EXPECT_FALSE(input.gamepadButton(b)) << "button " << int(b);
        for (GamepadAxis a : kAllAxes)
            EXPECT_EQ(input.gamepadAxis(a), 0.0f) << "axis " << int(a);
    }

    platform::Input input;
    app::Gamepads pads;
    std::vector<SDL_JoystickID> attached_;
};

// Plugging in alone must be enough: the pad is opened from its arrival event, before any button or
// axis is touched.
TEST_F(GamepadsTest, PluggedInPadIsOpenedAndAtRest) {
    EXPECT_FALSE(input.gamepadConnected());
    plugIn();
    pump();
    EXPECT_TRUE(input.gamepadConnected());
    EXPECT_EQ(pads.count(), 1u);
    expectNothingHeld();
}

TEST_F(GamepadsTest, EachButtonArrivesUnderItsOwnName) {
    const SDL_JoystickID pad = plugIn();
    pump();
    const struct {
        SDL_GameControllerButton sdl;
        GamepadButton button;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
        {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
        {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
    };
    // One pad serves all cases, so each case releases its button at the end; otherwise the next
    // one would find two held.
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.sdl));
        button(pad, c.sdl, true);
        pump();
        EXPECT_TRUE(input.gamepadPressed(c.button));
        // Checking the whole list catches a press that also shows up under a second name, not just
        // one that is missing.
        for (GamepadButton other : kAllButtons)
            EXPECT_EQ(input.gamepadButton(other), other == c.button) << "button " << int(other);
        // A second frame with no new event: the button stays held, but the press itself is over.
        pump();
        EXPECT_TRUE(input.gamepadButton(c.button));
        EXPECT_FALSE(input.gamepadPressed(c.button));  // one frame only
        button(pad, c.sdl, false);
        pump();
        EXPECT_FALSE(input.gamepadButton(c.button));
    }
    // The back key of the menus and dialogs.
    button(pad, SDL_CONTROLLER_BUTTON_B, true);
    // The same B press must also be reported as a back press, beside its own button name.
    pump();
    EXPECT_TRUE(input.backPressed());
}

TEST_F(GamepadsTest, SticksAndTriggersKeepTheirDirectionWithinRange) {
    const SDL_JoystickID pad = plugIn();
    pump();
    const struct {
        SDL_GameControllerAxis sdl;
        Sint16 raw;
        GamepadAxis axis;
        float expected;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, GamepadAxis::LeftX, -1.0f},  // full left
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, GamepadAxis::LeftX, 1.0f},    // full right
        {SDL_CONTROLLER_AXIS_LEFTX, -16384, GamepadAxis::LeftX, -0.5f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, GamepadAxis::LeftY, -1.0f},  // up is negative
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, GamepadAxis::LeftY, 1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, GamepadAxis::RightX, -1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, GamepadAxis::RightY, 1.0f},
        // A trigger's raw travel is the joystick's whole range, at rest at its minimum.
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, GamepadAxis::RightTrigger, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, GamepadAxis::RightTrigger, 0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, GamepadAxis::LeftTrigger, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << SDL_GameControllerGetStringForAxis(c.sdl) << " at " << c.raw);
        axis(pad, c.sdl, c.raw);
        pump();
        const float v = input.gamepadAxis(c.axis);
        // The tolerance allows for scaling by either 32767 or 32768: -16384 gives -0.50002 or
        // -0.5, and a half-pulled trigger is equally inexact.
        EXPECT_NEAR(v, c.expected, 1e-3f);
        // The range has no tolerance: -32768 divided by 32767 is about -1.00003 and would fail
        // here, though it passes the check above.
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
        for (GamepadAxis other : kAllAxes)
            if (other != c.axis) {
                EXPECT_EQ(input.gamepadAxis(other), 0.0f) << "axis " << int(other);
            }
        const bool trigger =
            c.sdl == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.sdl == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // Rest differs by kind: a stick returns to 0, but a trigger left at raw 0 would still read
        // as half pulled.
        axis(pad, c.sdl, trigger ? SDL_JOYSTICK_AXIS_MIN : 0);
        pump();
        EXPECT_EQ(input.gamepadAxis(c.axis), 0.0f);
    }
}

TEST_F(GamepadsTest, UnpluggedWhileDrivingLeavesNothingHeld) {
    const SDL_JoystickID pad = plugIn();
    pump();
    axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    button(pad, SDL_CONTROLLER_BUTTON_A, true);
    pump();
    // Asserted first, since finding nothing held afterwards proves something only if the trigger
    // and button had arrived.
    ASSERT_EQ(input.gamepadAxis(GamepadAxis::RightTrigger), 1.0f);
    ASSERT_TRUE(input.gamepadButton(GamepadButton::A));

    // Pulled out with the trigger, stick and button still set; the test itself never lets them go.
    unplug(pad);
    pump();
    EXPECT_FALSE(input.gamepadConnected());
    EXPECT_EQ(pads.count(), 0u);
    expectNothingHeld();
}

// Two pads feed one input state. A small movement or a release on one must not replace what the
// other holds, and unplugging one must take away only its own share.
TEST_F(GamepadsTest, SecondPadNeitherOverridesNorOutlivesTheFirst) {
    const SDL_JoystickID first = plugIn();
    pump();
    axis(first, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    axis(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    button(first, SDL_CONTROLLER_BUTTON_A, true);
    pump();

    // A second pad lying on the table: its stick twitches, someone taps its A.
    const SDL_JoystickID second = plugIn();
    pump();
    EXPECT_EQ(pads.count(), 2u);
    axis(second, SDL_CONTROLLER_AXIS_LEFTX, 300);
    button(second, SDL_CONTROLLER_BUTTON_A, true);
    pump();
    // The first pad still holds its A, so this release must not clear the shared button.
    button(second, SDL_CONTROLLER_BUTTON_A, false);
    pump();
    // The full deflection of -1 stands against the second stick's 300, which is under one percent
    // of the range.
    EXPECT_EQ(input.gamepadAxis(GamepadAxis::LeftX), -1.0f);
    EXPECT_EQ(input.gamepadAxis(GamepadAxis::RightTrigger), 1.0f);
    EXPECT_TRUE(input.gamepadButton(GamepadButton::A));

    // The first one unplugged: what it held goes, the second one's stick stays.
    unplug(first);
    pump();
    EXPECT_TRUE(input.gamepadConnected());
    EXPECT_EQ(pads.count(), 1u);
    // The second pad let go of its A earlier, so with the first pad gone nobody holds it.
    EXPECT_FALSE(input.gamepadButton(GamepadButton::A));
    EXPECT_EQ(input.gamepadAxis(GamepadAxis::RightTrigger), 0.0f);
    // The second stick was not moved again: its earlier value, about 0.0092, has to be remembered
    // and show once the first pad is gone. It also shows that no dead zone is applied here.
    EXPECT_NEAR(input.gamepadAxis(GamepadAxis::LeftX), 300.0f / 32767.0f, 1e-6f);
    // And it still plays.
    button(second, SDL_CONTROLLER_BUTTON_START, true);
    pump();
    EXPECT_TRUE(input.gamepadPressed(GamepadButton::Start));

    unplug(second);
    pump();
    // With the last pad gone, the small stick value and the Start button, both still set, must go
    // too.
    EXPECT_FALSE(input.gamepadConnected());
    expectNothingHeld();
}

}  // namespace
