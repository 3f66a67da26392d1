// The vehicle package on a headless engine: input, on-screen controls, the
// controller's fields and overrides, and the car riding on a carried transform.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSim.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/MobileControls.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/VehicleController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::vehicle;
using physics::BoxCollider;
using physics::BoxColliderDef;
using physics::Rigidbody;

namespace {

// 0.02 s. Frames in these tests come at 60 a second, so some frames run no physics step.
constexpr float kStep = Time::fixedDeltaTime;

// --- DriverInput on its own: one Input, stepped by hand.

struct Pad {
    Input input;
    DriverInput driver;
    VehicleSettings settings;

    void key(Key k, bool down) {
        // The latch follows each change so that the next read sees the new state. Tests on the
        // engine skip it and let the frame do it.
        input.setKey(k, down);
        input.latch();
    }
    // Returns the controls of the last read alone. The ramp lives in the driver, so a second call
    // goes on where the first one ended; 0.1 s makes five reads.
    CarControls run(float seconds) {
        CarControls out;
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i)
            out = driver.read(input, nullptr, settings, kStep);
        return out;
    }
};

TEST(DriverInput, HeldButtonsRiseAtTheSensitivityAndFallAtTheGravity) {
    struct Case {
        const char* what;
        float sensitivity, gravity;
        Key key;
        float holdFor, expectedHeld;
        float releaseFor, expectedReleased;
    };
    // The ramp is rate times time, kept within the lock. The first row rises 3 * 0.1 = 0.3 and
    // then falls 5 * 0.04 = 0.2, leaving 0.1. One second at 3/s stops at 1.0, and a long release
    // stops at 0 instead of swinging to the other side.
    const Case cases[] = {
        {"defaults, right", 3, 5, Key::Right, 0.1f, 0.3f, 0.04f, 0.1f},
        {"defaults, A is left", 3, 5, Key::A, 0.2f, -0.6f, 0.1f, -0.1f},
        {"held to full lock", 3, 5, Key::D, 1.0f, 1.0f, 0.1f, 0.5f},
        {"slow and springy", 1, 10, Key::Left, 0.5f, -0.5f, 0.02f, -0.3f},
        {"released all the way", 3, 5, Key::Right, 0.2f, 0.6f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pad pad;
        pad.settings.buttonSensitivity = c.sensitivity;
        pad.settings.buttonGravity = c.gravity;
        pad.key(c.key, true);
        EXPECT_NEAR(pad.run(c.holdFor).steer, c.expectedHeld, 1e-4f);
        pad.key(c.key, false);
        // The same pad goes on from where the hold left it, so the expected value depends on both
        // phases.
        EXPECT_NEAR(pad.run(c.releaseFor).steer, c.expectedReleased, 1e-4f);
    }
}

TEST(DriverInput, TheOtherSideFirstReturnsAtTheGravity) {
    Pad pad;
    pad.key(Key::Right, true);
    // A second at 3/s ends at full lock, so the way back starts from exactly 1.
    pad.run(1);
    pad.key(Key::Right, false);
    // No read happens between the release and this press, so the driver meets a direct swap of
    // sides. It must neither jump across zero nor return at the slower outward rate.
    pad.key(Key::Left, true);
    EXPECT_NEAR(pad.run(0.1f).steer, 0.5f, 1e-4f);  // back at 5/s...
    EXPECT_NEAR(pad.run(0.1f).steer, 0.0f, 1e-4f);
    EXPECT_NEAR(pad.run(0.1f).steer, -0.3f, 1e-4f);  // ...then out at 3/s
}

TEST(DriverInput, SourcesCombineAndTiltOnlyInTiltMode) {
    struct Case {
        const char* what;
        MobileControlMode mode;
        std::function<void(Input&)> feed;
        CarControls expected;
    };
    // The expected numbers carry the scaling. A stick at 0.575 gives 0.5, which fits a dead zone
    // of 0.15 with the rest stretched to the full range: (0.575 - 0.15) / 0.85. Tilt is doubled,
    // from 0.2 to 0.4. Fields a case leaves out are expected to be zero or false.
    const Case cases[] = {
        {"keys drive and brake",
         MobileControlMode::Tilt,
         [](Input& in) {
             // Both pedals are passed on together; neither cancels the other.
             in.setKey(Key::W, true);
             in.setKey(Key::S, true);
         },
         {.throttle = 1, .brake = 1}},
        {"triggers",
         MobileControlMode::Buttons,
         [](Input& in) {
             // Triggers go through unscaled, each to its own pedal.
             in.setGamepadAxis(GamepadAxis::RightTrigger, 0.4f);
             in.setGamepadAxis(GamepadAxis::LeftTrigger, 0.7f);
         },
         {.throttle = 0.4f, .brake = 0.7f}},
        {"stick past its dead zone",
         MobileControlMode::SteeringWheel,
         [](Input& in) { in.setGamepadAxis(GamepadAxis::LeftX, -0.575f); },
         {.steer = -0.5f}},
        {"stick inside its dead zone",
         MobileControlMode::Buttons,
         [](Input& in) { in.setGamepadAxis(GamepadAxis::LeftX, 0.1f); },
         {}},
        {"tilt from the right stick",
         MobileControlMode::Tilt,
         [](Input& in) { in.setGamepadAxis(GamepadAxis::RightX, 0.2f); },
         {.steer = 0.4f}},
        {"tilt from Q",
         MobileControlMode::Tilt,
         [](Input& in) { in.setKey(Key::Q, true); },
         {.steer = -1}},
        {"no tilt in buttons mode",
         MobileControlMode::Buttons,
         [](Input& in) {
             // Both tilt sources are fed at once, and in this mode neither may steer.
             in.setGamepadAxis(GamepadAxis::RightX, 0.5f);
             in.setKey(Key::E, true);
         },
         {}},
        {"space is the handbrake, not the throttle",
         MobileControlMode::Buttons,
         [](Input& in) {
             // Up is held as well, and the expected throttle is still zero.
             in.setKey(Key::Up, true);
             in.setKey(Key::Space, true);
         },
         {.handbrake = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pad pad;
        pad.settings.mode = c.mode;
        c.feed(pad.input);
        // One latch after the whole feed, so inputs set together are seen in the same read.
        pad.input.latch();
        // A single read of 0.02 s. Axes and tilt have to arrive in full at once; a steering ramp
        // of 3/s would get no further than 0.06.
        const CarControls got = pad.driver.read(pad.input, nullptr, pad.settings, kStep);
        EXPECT_NEAR(got.throttle, c.expected.throttle, 1e-5f);
        EXPECT_NEAR(got.brake, c.expected.brake, 1e-5f);
        EXPECT_NEAR(got.steer, c.expected.steer, 1e-5f);
        EXPECT_EQ(got.handbrake, c.expected.handbrake);
    }
}

// --- The components on an engine.

struct Sim : test::PhysicsSim {
    // Collider sizes are full lengths, so a height of 1 about y = -0.5 puts the top at y = 0.
    void ground() {
        s().create("ground")->add<BoxCollider>(
            BoxColliderDef{.center = {0, -0.5f, 0}, .size = {400, 1, 400}});
    }
    // A car with four wheel objects, by default the player's.
    std::shared_ptr<VehicleController> car(glm::vec3 at = {0, 0, 0}, bool player = true,
                                           const std::string& name = "car") {
        auto root = s().create(name);
        root->setTag("Player");
        root->transform().setPosition(at);
        VehicleControllerDef def{.player = player};
        // The wheels become children in the order in which the definition names them, so child(i)
        // is the object for the car's wheel i. Tests below rely on that match.
        for (int i = 0; i < 4; ++i) {
            const std::string wheel = "wheel" + std::to_string(i + 1);
            s().create(wheel, root.get());
            def.wheels.push_back(wheel);
        }
        return root->add<VehicleController>(def);
    }
    // The usual scene: the ground and the player's car on it.
    std::shared_ptr<VehicleController> carOnGround() {
        std::shared_ptr<VehicleController> made;
        // The callback has run by the time scene() returns, so the pointer it fills can be handed
        // out straight away.
        scene([&](Scene&) {
            ground();
            made = car();
        });
        return made;
    }
    // Just records the state; it counts from the next engine frame on, so a check needs at least
    // one frame after it.
    void key(Key k, bool down) { engine.input().setKey(k, down); }
};

// Writes down the contact hooks of its own object in the order they arrive, as strings such as
// "enter zone". The two vectors grow together, so the same index refers to the same contact.
class ContactLog : public Component {
public:
    std::vector<std::string> seen;
    std::vector<Component*> colliders;
    void onTriggerEnter(const Contact& c) override { note("enter", c); }
    void onTriggerExit(const Contact& c) override { note("exit", c); }
    void onCollisionEnter(const Contact& c) override { note("collide", c); }

private:
    void note(const char* hook, const Contact& c) {
        seen.push_back(std::string(hook) + " " + c.other.name());
        colliders.push_back(c.otherCollider);
    }
};

using test::Spinner;

// Two cars in one scene, one of them with player = false, show that the second does not take over
// the player slot although it is created later.
TEST(VehicleController, BuildsItsCarRigidbodyAndWheelsAndRegistersThePlayer) {
    Sim sim;
    std::shared_ptr<VehicleController> player;
    std::shared_ptr<VehicleController> other;
    sim.scene([&](Scene&) {
        sim.ground();
        player = sim.car({0, 0, 0});
        other = sim.car({10, 0, 0}, false, "traffic");
    });
    sim.seconds(1);
    EXPECT_TRUE(VehicleController::activePlayer.is(player.get()));
    ASSERT_NE(player->car(), nullptr);
    auto* body = player->gameObject().get<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The component and the car have to share one body; with two, moving one would leave the other
    // behind.
    EXPECT_EQ(body->body(), player->car()->body());
    // Rests where it was put, its wheels on the wheel poses.
    EXPECT_LT(glm::length(player->transform().position()), 0.01f);
    for (std::size_t i = 0; i < 4; ++i) {
        const GameObject& wheel = player->gameObject().child(i);
        EXPECT_LT(glm::length(wheel.transform().position() - player->car()->wheelPose(i).position),
                  1e-4f);
    }
    // A hub one radius above the ground at y = 0 means that the tyre just touches it.
    EXPECT_NEAR(player->gameObject().child(0).transform().position().y,
                player->def().car.wheelRadius, 0.02f);
    // The ground and one chassis per car. The eight wheels add no bodies.
    EXPECT_EQ(sim.physics.world().bodyCount(), 3u);
}

// Wheels are placed again only when the world moved; each frame they must still sit
// where the car's wheel poses say, through steps, frames between steps, a teleport
// and a change of the root's scale.
TEST(VehicleController, TheWheelsSitOnTheirPosesInEveryFrame) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    // Compares in the car's own frame, starting from the physics pose and not from the root's
    // transform, which may lie between two steps.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const physics::Pose pose = car->car()->pose();
        const glm::quat toCar = glm::inverse(pose.rotation);
        const glm::vec3 scale = car->transform().lossyScale();
        for (std::size_t i = 0; i < 4; ++i) {
            const WheelPose wheel = car->car()->wheelPose(i);
            const Transform& t = car->gameObject().child(i).transform();
            // Local positions are multiplied by the parent's scale, so the offset is divided by
            // it. With a scale of 2, a wheel 0.8 m to the side needs a local 0.4 to stay where it
            // is.
            EXPECT_LT(
                glm::length(t.localPosition() - toCar * (wheel.position - pose.position) / scale),
                1e-5f)
                << "wheel " << i;
            // The absolute value matters because a quaternion and its negative stand for the same
            // rotation.
            EXPECT_GT(std::fabs(glm::dot(t.localRotation(), toCar * wheel.rotation)), 1 - 1e-6f)
                << "wheel " << i;
        }
    };
    sim.key(Key::W, true);
    sim.key(Key::D, true);
    // 90 frames are 1.5 s and 75 steps, so frames with and without a step both occur.
    for (int frame = 0; frame < 90; ++frame) {
        sim.engine.frame(0.0f);
        check("driving and steering");
    }
    car->car()->teleport({5, 0, 5}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    sim.engine.frame(0.0f);
    check("after a teleport");
    car->transform().setLocalScale(glm::vec3(2.0f));
    // The scale changes with no teleport to go with it, and one frame has to be enough for the
    // wheels to follow.
    sim.engine.frame(0.0f);
    check("with the root scaled");
}

TEST(VehicleController, DrivableFalseHoldsTheCarAgainstTheThrottle) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    car->drivable = false;
    sim.seconds(3);  // settles on its springs
    const glm::vec3 start = car->transform().position();
    sim.key(Key::W, true);
    sim.seconds(3);
    EXPECT_LT(glm::length(car->transform().position() - start), 0.001f);
    EXPECT_NEAR(car->speedKmh(), 0.0f, 0.05f);
    // Asleep on its brakes: the transform is not even rewritten.
    const std::uint64_t stamp = car->transform().changeStamp();
    sim.seconds(1);
    EXPECT_EQ(car->transform().changeStamp(), stamp);
    // The throttle is still held, so the car has to wake and pull away through the field change
    // alone.
    car->drivable = true;
    sim.seconds(2);
    EXPECT_GT(car->speedKmh(), 10.0f);
    EXPECT_GT(car->transform().position().z, start.z + 2.0f);  // forward is +Z
}

TEST(VehicleController, AutopilotInputOverridesThePlayerWhileSet) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    sim.key(Key::W, true);
    sim.key(Key::Left, true);
    sim.seconds(0.5f);
    EXPECT_EQ(car->controls().throttle, 1.0f);
    EXPECT_LT(car->controls().steer, 0.0f);

    // Differs from the player's keys on all three axes, so a value that leaked through from either
    // side would show.
    const CarInput autopilot{.throttle = 0.0f, .brake = 0.6f, .steer = 0.25f};
    car->setAutopilotInput(autopilot);
    sim.seconds(0.1f);
    EXPECT_EQ(car->controls().throttle, 0.0f);
    EXPECT_EQ(car->controls().brake, 0.6f);
    // Exact after a tenth of a second, although the player's steering stood at full left lock. A
    // ramp of 5/s would have come back only to -0.5, so these values bypass it.
    EXPECT_EQ(car->controls().steer, 0.25f);
    // The override also has to reach the car itself, not just the controller's own copy.
    EXPECT_EQ(car->car()->controls().brake, 0.6f);

    // Empty gives the car back to the player; the keys are still down and count again without a
    // new press.
    car->setAutopilotInput(std::nullopt);
    sim.seconds(0.1f);
    EXPECT_EQ(car->controls().throttle, 1.0f);
}

// The scene's single car is not the player's, so the held key has nobody to drive.
TEST(VehicleController, OnlyTheActivePlayerHearsTheKeys) {
    Sim sim;
    std::shared_ptr<VehicleController> traffic;
    sim.scene([&](Scene&) {
        sim.ground();
        traffic = sim.car({0, 0, 0}, false, "traffic");
    });
    sim.key(Key::W, true);
    sim.seconds(1);
    EXPECT_EQ(traffic->controls().throttle, 0.0f);
    EXPECT_NEAR(traffic->speedKmh(), 0.0f, 0.05f);
}

TEST(VehicleController, GearRequestsAndGearKeys) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    sim.seconds(0.2f);
    // Gears are plain numbers here: -1 reverse, 0 drive, 1 neutral, 2 park.
    EXPECT_EQ(car->gear(), 0);

    car->requestGearChange(-1);
    // Read without a frame in between: the request takes effect in the call itself.
    EXPECT_EQ(car->gear(), -1);
    sim.key(Key::W, true);
    sim.seconds(2);
    EXPECT_LT(car->speedKmh(), -5.0f);
    EXPECT_LT(car->transform().position().z, -1.0f);
    sim.key(Key::W, false);

    // Cleared so that the message found below can only come from this request, which is refused
    // and leaves the gear alone.
    log::clearHistory();
    car->requestGearChange(4);
    EXPECT_TRUE(log::contains("gear 4 requested"));
    EXPECT_EQ(car->gear(), -1);

    // Press and release get a frame each. Without the second, the next tap of the same key would
    // look like one long hold.
    auto tap = [&](Key k) {
        sim.key(k, true);
        sim.engine.frame(0.0f);
        sim.key(k, false);
        sim.engine.frame(0.0f);
    };
    tap(Key::Num1);  // park
    // The park key works through two fields: neutral takes the drive away and drivable = false
    // holds the car. That is why gear() reads 1, neutral, and not 2.
    EXPECT_TRUE(car->neutral);
    EXPECT_FALSE(car->drivable);
    EXPECT_EQ(car->gear(), 1);
    tap(Key::Num2);  // drive
    EXPECT_FALSE(car->neutral);
    EXPECT_TRUE(car->drivable);
    EXPECT_EQ(car->gear(), 0);
    tap(Key::Num3);
    EXPECT_EQ(car->gear(), -1);

    // The game takes the keys over.
    std::vector<int> handled;
    {
        // The keys belong to the handler for as long as this connection lives. Its scope ends with
        // the block, which gives them back.
        const Connection taken =
            VehicleController::takeGearKeys(sim.engine, [&](int gear) { handled.push_back(gear); });
        tap(Key::Num1);
        tap(Key::Num2);
        tap(Key::Num3);
        // The handler is told 2 for the park key, where the car itself would read 1 afterwards.
        // The car's own state stays as it was.
        EXPECT_EQ(handled, (std::vector<int>{2, 0, -1}));
        EXPECT_EQ(car->gear(), -1);
        EXPECT_TRUE(car->drivable);
    }
    // Given back: the keys shift the car again.
    tap(Key::Num1);
    EXPECT_EQ(handled.size(), 3u);
    EXPECT_TRUE(car->neutral);
    EXPECT_FALSE(car->drivable);

    // A dialog over the level has the keys: A presses its button, the lever stays.
    auto dialog = sim.engine.scene().create("dialog");
    dialog->add<ui::FocusScope>();
    // A frame for the new scope to take the focus before keys are tried against it.
    sim.engine.frame(0.0f);
    tap(Key::Num2);
    sim.engine.input().setGamepadButton(GamepadButton::A, true);
    sim.engine.frame(0.0f);
    sim.engine.input().setGamepadButton(GamepadButton::A, false);
    sim.engine.frame(0.0f);
    EXPECT_TRUE(car->neutral);
    // With the dialog inactive the same key works again, so the scope holds the keys just while it
    // is active.
    dialog->setActive(false);
    tap(Key::Num2);
    EXPECT_FALSE(car->neutral);
}

TEST(VehicleController, NeutralDropsOutOfGearAndReturnsToTheRequestedOne) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    car->requestGearChange(-1);
    car->neutral = true;
    sim.key(Key::W, true);  // the throttle drives nothing in neutral
    sim.seconds(1);
    // The car below is in neutral while the request for reverse is remembered above it. Clearing
    // the field brings that gear back without a new request.
    EXPECT_EQ(int(car->car()->gear()), 1);
    EXPECT_NEAR(car->speedKmh(), 0.0f, 0.5f);
    car->neutral = false;
    // Released first, so the car does not set off backwards while the gear is checked.
    sim.key(Key::W, false);
    sim.seconds(0.1f);
    EXPECT_EQ(car->gear(), -1);
}

TEST(VehicleController, SpeedZoneTorqueAndTopSpeedApplyAtOnce) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    EXPECT_EQ(car->engineTorque, 1500.0f);
    EXPECT_EQ(car->maxSpeed, 25.0f);
    sim.key(Key::W, true);
    sim.seconds(6);
    EXPECT_NEAR(car->speedKmh(), 25.0f, 1.0f);

    car->engineTorque = 2500;
    // Plain fields that the controller passes on to the car during a step. Two frames last 33 ms,
    // longer than a step of 20 ms, so one step is certain to fall within them.
    car->maxSpeed = 35;
    sim.engine.frame(0.0f);
    sim.engine.frame(0.0f);  // the first frame may have no physics step
    EXPECT_EQ(car->car()->engineTorque(), 2500.0f);
    EXPECT_EQ(car->car()->maxSpeed(), 35.0f);
    sim.seconds(4);
    EXPECT_NEAR(car->speedKmh(), 35.0f, 1.0f);

    car->engineTorque = 1500;
    car->maxSpeed = 25;
    // The throttle is still held, so the car has to lose 10 km/h against its own pedal.
    sim.seconds(4);
    EXPECT_NEAR(car->speedKmh(), 25.0f, 1.0f);
}

TEST(VehicleController, CarriedByAParentItRidesAlongWithoutDrift) {
    // The turntable: a spinning object over static ground, a trigger zone in the game.
    Sim sim;
    std::shared_ptr<VehicleController> car;
    std::shared_ptr<GameObject> table;
    sim.scene([&](Scene& s) {
        sim.ground();
        table = s.create("table");
        table->transform().setPosition({0, 0, 0});
        // Off at first so that the car can settle before it is carried; otherwise the settling
        // would count as drift.
        table->add<Spinner>()->setEnabled(false);
        car = sim.car({0, 0, 3});
    });
    sim.seconds(1);
    const glm::vec3 start = car->transform().position();
    // Keeps the world pose, so the car stays where it stands and start remains valid as the
    // reference.
    car->transform().setParent(&table->transform(), true);
    table->get<Spinner>()->setEnabled(true);
    float lowestUp = 1.0f;
    for (int i = 0; i < 240; ++i) {  // the game's 4 s, 180 degrees
        sim.engine.frame(0.0f);
        lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    const glm::quat half = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    // The table turns about the world origin, so the carried spot is the start rotated by 180
    // degrees, an arc of 9.4 m at this radius.
    const float drift = glm::length(car->transform().position() - half * start);
    EXPECT_LT(drift, 0.03f);
    EXPECT_LT(glm::dot(car->transform().forward(), glm::vec3(0, 0, 1)), -0.999f);
    EXPECT_GT(lowestUp, 0.999f);
    // Measured against the carrier. In world space the car moves at about 2.4 m/s here, or 8.5
    // km/h.
    EXPECT_NEAR(car->speedKmh(), 0.0f, 0.1f);
    // The wheels ride along on the ground.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(car->car()->wheelGrounded(i));

    car->transform().setParent(nullptr, true);
    const glm::vec3 released = car->transform().position();
    sim.seconds(2);
    // Let go while the table still spins, the car must stay put: the speed it was carried at may
    // not turn into speed of its own.
    EXPECT_LT(glm::length(car->transform().position() - released), 0.005f);
    std::printf("[figure] carried 180 degrees: drift %.1f mm\n", drift * 1000);
}

TEST(VehicleController, DrivingWhileCarriedItKeepsItsLineOnTheCarrier) {
    // Parented as it rolls onto the turntable, it drives on straight across the turning
    // frame: its velocity turns with the frame, so the tyres never see a skid.
    Sim sim;
    std::shared_ptr<VehicleController> car;
    std::shared_ptr<GameObject> table;
    sim.scene([&](Scene& s) {
        sim.ground();
        table = s.create("table");
        table->add<Spinner>()->setEnabled(false);
        car = sim.car({0, 0, -3});
    });
    sim.seconds(1);
    car->maxSpeed = 5;
    sim.key(Key::W, true);
    // A run-up on still ground, so the car is already rolling at speed when it is attached.
    sim.seconds(1);
    car->transform().setParent(&table->transform(), true);
    table->get<Spinner>()->setEnabled(true);
    float worstSideways = 0;
    // Starts above any speed the car can reach, so the first frame replaces it.
    float slowest = 100;
    for (int i = 0; i < 220; ++i) {
        sim.engine.frame(0.0f);
        // Local x is the distance from the table's own centre line. Driving straight on in the
        // world would make it grow as the table turns away underneath.
        worstSideways = std::max(worstSideways, std::fabs(car->transform().localPosition().x));
        slowest = std::min(slowest, car->speedKmh());
    }
    EXPECT_LT(worstSideways, 0.02f);
    EXPECT_GT(slowest, 4.5f);
    // 220 frames are 3.67 s, about 5 m at 5 km/h, enough to get from the near side past the middle
    // to the far side.
    EXPECT_GT(car->transform().localPosition().z, 2.5f);  // crossed the table
    // The car does not steer, so its heading is just the table's turn: 45 degrees a second for
    // 3.67 s is 165.
    EXPECT_NEAR(car->transform().heading(), 45.0f * 220 / 60, 2.0f);
}

TEST(VehicleController, ItsTransformMovesEveryFrameAndLandsExactlyWherePlaced) {
    // 60 frames a second over 50 steps: the transform is interpolated between steps, so
    // what the camera follows moves the same distance every frame.
    Sim sim;
    std::shared_ptr<VehicleController> car;
    std::shared_ptr<GameObject> parent;
    sim.scene([&](Scene& s) {
        sim.ground();
        parent = s.create("parent");
        parent->transform().setPositionAndRotation(
            {3, 0, 7}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
        car = sim.car();
    });
    car->maxSpeed = 12;
    sim.key(Key::W, true);
    // Long enough to reach the 12 km/h limit, because the distances below assume a constant speed.
    sim.seconds(4);
    auto frameSteps = [&](int frames, const std::function<void(int)>& before = {}) {
        std::vector<float> steps;
        glm::vec3 last = car->transform().position();
        for (int i = 0; i < frames; ++i) {
            // Runs after last was taken and before the frame, so a jump caused by the change
            // itself counts in that frame's distance.
            if (before) before(i);
            sim.engine.frame(0.0f);
            steps.push_back(glm::length(car->transform().position() - last));
            last = car->transform().position();
        }
        return steps;
    };
    // 12 km/h is 3.33 m/s, or 5.6 cm a frame. Following the steps without interpolation would give
    // frames of 0 and of 6.7 cm, far outside the 5 percent allowed.
    const float perFrame = 12.0f / 3.6f / 60.0f;
    for (float step : frameSteps(60))
        EXPECT_NEAR(step, perFrame, perFrame * 0.05f);
    // Re-parented where it stands, twice, it rolls on without a hitch.
    const auto across = frameSteps(30, [&](int i) {
        // The parent is shifted and turned by 30 degrees, so a previous position kept in the wrong
        // frame would show as a jump.
        if (i == 10) car->transform().setParent(&parent->transform(), true);
        if (i == 20) car->transform().setParent(nullptr, true);
    });
    for (float step : across)
        EXPECT_NEAR(step, perFrame, perFrame * 0.05f);

    // Placed by code, it is exactly there, wherever it was in between steps.
    const glm::vec3 spot{20, 0, -30};
    const glm::quat facing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Written straight to the transform. The physics body has to take it over without blending
    // from the old place, which lies far away.
    car->transform().setPositionAndRotation(spot, facing);
    sim.key(Key::W, false);
    sim.engine.frame(0.0f);
    sim.engine.frame(0.0f);
    // The car frame is at most two steps on: it drives +X now, at most ~0.1 m.
    const glm::vec3 moved = car->car()->pose().position - spot;
    // The car was driving along +Z, so its velocity must have turned with the new facing or z
    // would go on growing. Two steps at 3.33 m/s are 0.13 m, which sets the limit on x.
    EXPECT_NEAR(moved.z, 0.0f, 0.005f);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_LT(moved.x, 0.15f);
}

TEST(VehicleController, ContactsReachTheVehicleObject) {
    Sim sim;
    std::shared_ptr<VehicleController> car;
    std::shared_ptr<GameObject> zone;
    std::shared_ptr<GameObject> barrier;
    sim.scene([&](Scene& s) {
        sim.ground();
        car = sim.car();
        // Added to the vehicle's root, as that is where the hooks have to arrive although the body
        // was made by the controller.
        car->gameObject().add<ContactLog>();
        zone = s.create("zone");
        zone->transform().setPosition({0, 1, 5});
        // Lies across the car's path from z = 4 to 6 and, as a trigger, does not slow it. The
        // solid barrier further on begins at z = 11.75.
        zone->add<BoxCollider>(BoxColliderDef{.size = {4, 2, 2}, .isTrigger = true});
        zone->add<ContactLog>();
        barrier = s.create("barrier");
        barrier->transform().setPosition({0, 0.5f, 12});
        barrier->add<BoxCollider>(BoxColliderDef{.size = {4, 1, 0.5f}});
        barrier->add<ContactLog>();
    });
    sim.key(Key::W, true);
    sim.seconds(4);
    const auto& mine = car->gameObject().get<ContactLog>()->seen;
    // Exact in order and number, so a repeated or missing event fails. The ground is not in the
    // list because rolling on it is no collision of the chassis.
    EXPECT_THAT(mine, ::testing::ElementsAre("enter zone", "exit zone", "collide barrier"));
    EXPECT_THAT(zone->get<ContactLog>()->seen, ::testing::ElementsAre("enter car", "exit car"));
    EXPECT_THAT(barrier->get<ContactLog>()->seen, ::testing::ElementsAre("collide car"));
    // This vehicle has no collider component of its own, so its Rigidbody stands in as the other
    // side of the contact.
    EXPECT_EQ(barrier->get<ContactLog>()->colliders.front(), car->gameObject().get<Rigidbody>());
}

TEST(VehicleController, FreezingTheRigidbodyStopsTheCarDead) {
    Sim sim;
    const std::shared_ptr<VehicleController> car = sim.carOnGround();
    sim.key(Key::W, true);
    sim.seconds(3);
    ASSERT_GT(car->speedKmh(), 15.0f);
    car->gameObject().get<Rigidbody>()->setKinematic(true);
    // One frame lets the transform, which can lag between two steps, arrive at the frozen pose
    // before it is taken as the reference. The throttle stays down throughout.
    sim.engine.frame(0.0f);
    const glm::vec3 frozen = car->transform().position();
    sim.seconds(1);
    EXPECT_LT(glm::length(car->transform().position() - frozen), 1e-4f);
}

TEST(VehicleController, SolidCollidersOnTheVehicleBecomeItsChassis) {
    Sim sim;
    std::shared_ptr<VehicleController> car;
    sim.scene([&](Scene& s) {
        sim.ground();
        auto root = s.create("van");
        // The box sits on a child, so the controller has to look below its own object for shapes
        // to build the chassis from.
        auto body = s.create("body", root.get());
        // A tall box: its top at 2.6 m, where the default chassis ends at 1.15 m.
        body->add<BoxCollider>(BoxColliderDef{.center = {0, 1.6f, 0}, .size = {1.8f, 2, 4.4f}});
        car = root->add<VehicleController>();
    });
    sim.seconds(1);
    // Straight down from 5 m above the car. The first thing hit tells which shape is in force: the
    // box's top is at 1.6 + 2 / 2 = 2.6 m.
    const auto hit = sim.physics.world().raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, car->car()->body());
    EXPECT_NEAR(hit->point.y, 2.6f, 0.05f);
    // A collider that had also made a body of its own would raise this to three.
    EXPECT_EQ(sim.physics.world().bodyCount(), 2u);  // the ground and the chassis only
}

TEST(VehicleController, KeptPastItsSceneItNeverTouchesTheDeadWorld) {
    std::shared_ptr<VehicleController> kept;
    {
        // Held by pointer inside the block so that engine and world are gone at its end while the
        // test still owns the controller.
        auto sim = std::make_unique<Sim>();
        sim->engine.scenes().add(SceneDef{"Other", [](Scene&) {}, {}});
        sim->scene([&](Scene&) {
            sim->ground();
            kept = sim->car();
        });
        sim->seconds(0.5f);
        sim->engine.scenes().load("Other");
        // Gives the requested scene change frames to happen in; the checks below depend on the old
        // scene being torn down.
        sim->seconds(0.1f);
        EXPECT_EQ(sim->physics.world().bodyCount(), 0u);
        EXPECT_EQ(kept->car(), nullptr);
    }
    // The engine no longer exists here. The calls must get by with the controller's own fields:
    // the gear is still remembered, and the speed without a car is 0.
    kept->requestGearChange(-1);
    kept->setAutopilotInput(CarInput{.throttle = 1});
    EXPECT_EQ(kept->speedKmh(), 0.0f);
    EXPECT_EQ(kept->gear(), -1);
    EXPECT_FALSE(kept->alive());
}

// --- The on-screen controls.

struct ScreenSim : Sim {
    std::shared_ptr<GameObject> holder;
    std::shared_ptr<MobileControls> set;
    std::shared_ptr<VehicleController> car;

    ScreenSim() {
        scene([&](Scene& s) {
            ground();
            // Qualified because the member car declared above hides the base class function of
            // that name.
            car = Sim::car();
            auto canvas = s.create("canvas");
            canvas->add<ui::Canvas>();
            canvas->add<ui::UiRect>(ui::UiRectDef{.stretch = true});
            holder = MobileControls::build(s, *canvas);
            set = holder->getShared<MobileControls>();
        });
        // One frame before a test starts, so that the new controls have been updated once.
        engine.frame(0.0f);
    }
    glm::vec2 centreOf(const std::shared_ptr<GameObject>& o) {
        // Lays out again before reading, so that the rectangle fits the current window and not an
        // earlier state.
        ui.layout(s(), engine.input().windowSize());
        return o->get<ui::UiRect>()->screenRect().center();
    }
    // Pointer 0 stays down at this point until release() is called, over as many frames as the
    // test runs.
    void press(glm::vec2 at) { engine.input().setPointer(0, at, true); }
    void release(glm::vec2 at) { engine.input().setPointer(0, at, false); }
};

TEST(MobileControls, EachModeShowsItsSteeringAndThePedalsAlways) {
    ScreenSim sim;
    EXPECT_TRUE(MobileControls::instance.is(sim.set.get()));
    // Two arrows, the wheel and two pedals. All exist in every mode, and a mode merely switches
    // them on or off.
    EXPECT_EQ(sim.holder->childCount(), 5u);
    struct Case {
        MobileControlMode mode;
        bool arrows, wheel;
    };
    // One set goes through the modes in turn, so each change also has to hide what the mode before
    // it showed.
    for (const Case c : {Case{MobileControlMode::SteeringWheel, false, true},
                         Case{MobileControlMode::Tilt, false, false},
                         Case{MobileControlMode::Buttons, true, false},
                         Case{MobileControlMode::Joystick, false, false}}) {
        SCOPED_TRACE(int(c.mode));
        VehicleController::settings(sim.engine).mode = c.mode;
        sim.engine.frame(0.0f);
        EXPECT_EQ(sim.set->leftArrow->activeInHierarchy(), c.arrows);
        EXPECT_EQ(sim.set->rightArrow->activeInHierarchy(), c.arrows);
        EXPECT_EQ(sim.set->steeringWheel->activeInHierarchy(), c.wheel);
        EXPECT_TRUE(sim.set->gasPedal->activeInHierarchy());
        EXPECT_TRUE(sim.set->brakePedal->activeInHierarchy());
    }
}

TEST(MobileControls, ArrowsAndPedalsDriveTheCar) {
    ScreenSim sim;
    // Both centres are taken before the first press, while the mode still shows the arrows.
    const glm::vec2 gas = sim.centreOf(sim.set->gasPedal);
    const glm::vec2 right = sim.centreOf(sim.set->rightArrow);
    sim.press(gas);
    sim.seconds(0.2f);
    EXPECT_TRUE(sim.set->gasHeld());
    EXPECT_EQ(sim.car->controls().throttle, 1.0f);
    sim.release(gas);
    sim.engine.frame(0.0f);
    EXPECT_FALSE(sim.set->gasHeld());

    sim.press(right);
    // At 3/s full lock takes a third of a second, so half a second gets there.
    sim.seconds(0.5f);
    EXPECT_TRUE(sim.set->rightHeld());
    EXPECT_GT(sim.car->controls().steer, 0.9f);  // ramped up at 3/s
    // In tilt mode the arrows are hidden and steer nothing.
    VehicleController::settings(sim.engine).mode = MobileControlMode::Tilt;
    // The finger is still down where the arrow was. Hiding has to end the hold, and at 5/s the
    // steering is back at zero after 0.2 s.
    sim.seconds(0.5f);
    EXPECT_FALSE(sim.set->rightHeld());
    EXPECT_EQ(sim.car->controls().steer, 0.0f);
}

TEST(MobileControls, TheSteeringWheelTurnsWithTheDragAndSpringsBack) {
    ScreenSim sim;
    VehicleController::settings(sim.engine).mode = MobileControlMode::SteeringWheel;
    sim.engine.frame(0.0f);
    const glm::vec2 centre = sim.centreOf(sim.set->steeringWheel);
    const float r = 100.0f;
    // Screen y points down, so -90 degrees is the top of the wheel and growing angles run
    // clockwise.
    auto at = [&](float degrees) {
        const float a = glm::radians(degrees);
        return centre + glm::vec2(std::cos(a), std::sin(a)) * r;
    };
    // Grab the top of the wheel and drag it a quarter turn clockwise, in steps.
    sim.press(at(-90));
    sim.engine.frame(0.0f);
    // Nine moves of 10 degrees with a frame for each, so the wheel follows a drag from -90 to 0
    // and not one leap of a quarter turn.
    for (float a = -80; a <= 0; a += 10) {
        sim.engine.input().setPointer(0, at(a));
        sim.engine.frame(0.0f);
    }
    auto* wheel = sim.set->steeringWheel->get<SteeringWheel>();
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    sim.seconds(0.1f);
    // Full lock lies at 270 degrees of wheel, so a quarter turn gives a third of the steering.
    EXPECT_NEAR(sim.car->controls().steer, 90.0f / 270.0f, 0.01f);
    sim.release(at(0));
    sim.seconds(0.5f);
    // Exactly zero: the spring has to end at the centre, not just come near it.
    EXPECT_EQ(wheel->angle(), 0.0f);
    EXPECT_EQ(sim.car->controls().steer, 0.0f);
}

TEST(MobileControls, HiddenByACanvasGroupTheyHoldNothing) {
    ScreenSim sim;
    const glm::vec2 gas = sim.centreOf(sim.set->gasPedal);
    sim.press(gas);
    sim.seconds(0.1f);
    ASSERT_TRUE(sim.set->gasHeld());
    // The finger stays down while the group is added, so the pedal must let go without any release
    // event.
    sim.holder->add<ui::CanvasGroup>(ui::CanvasGroupDef{.interactable = false});
    sim.seconds(0.1f);
    EXPECT_FALSE(sim.set->gasHeld());
    EXPECT_EQ(sim.car->controls().throttle, 0.0f);
}

// The set keeps each control's button between steps; a button put in another's place
// is the one asked.
TEST(MobileControls, APedalsNewButtonIsTheOneRead) {
    // The pedal object and its place stay the same throughout; just the button component on it is
    // exchanged.
    ScreenSim sim;
    const glm::vec2 gas = sim.centreOf(sim.set->gasPedal);
    sim.seconds(0.1f);
    EXPECT_FALSE(sim.set->gasHeld());  // the first button is found and kept
    sim.set->gasPedal->removeComponent(*sim.set->gasPedal->get<ui::Button>());
    // A frame without any button lies between removal and replacement, so the set also has to cope
    // with finding none.
    sim.engine.frame(0.0f);
    sim.set->gasPedal->add<ui::Button>();
    // Uses the point taken before the exchange, which still holds because the pedal's rectangle
    // was not touched.
    sim.press(gas);
    sim.seconds(0.2f);
    EXPECT_TRUE(sim.set->gasHeld());
    EXPECT_EQ(sim.car->controls().throttle, 1.0f);
}

TEST(PlayerCamera, FollowsThePlayerFromBehindAndAbove) {
    Sim sim;
    std::shared_ptr<VehicleController> car;
    std::shared_ptr<PlayerCamera> camera;
    sim.scene([&](Scene& s) {
        sim.ground();
        car = sim.car({5, 0, 5});
        // The camera is not told whom to follow; it has to find the active player itself.
        camera = s.create("camera")->add<PlayerCamera>();
    });
    EXPECT_TRUE(PlayerCamera::active.is(camera.get()));
    // Changed after the camera exists, so it has to read these fields as it runs.
    camera->distance = 4;
    camera->height = 2;
    // The car stands still, which gives the camera time to come to rest at its place before it is
    // measured.
    sim.seconds(5);
    const glm::vec3 behind = car->transform().position() - car->transform().forward() * 4.0f;
    EXPECT_NEAR(camera->transform().position().x, behind.x, 0.05f);
    EXPECT_NEAR(camera->transform().position().z, behind.z, 0.05f);
    EXPECT_NEAR(camera->transform().position().y, car->transform().position().y + 2, 0.05f);
    // From 4 m behind and 2 m above, looking right at the car's origin tilts the view by 27
    // degrees, a dot product of 0.89. The bound of 0.8 allows up to 37 degrees.
    EXPECT_GT(glm::dot(camera->transform().forward(), car->transform().forward()), 0.8f);
}

}  // namespace
