/*
 * Checks what touching things does to a level: barriers are counted and flash, hurdles explain
 * themselves or fail the level, a parking spot fills, and a turning platform carries the vehicle.
 * The tests hand tagged objects to the referee through touch, stay or a trigger call, let the
 * world's clock run, and read the result from the HUD's fields. Time between contacts matters,
 * because a barrier touched during a running flash is not counted, so tests that need several
 * counted contacts wait 1.1 s between them. The last test covers the camera's sizing, which needs
 * no contact.
 */
#include "PlayFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

using namespace platform;
using test::PlayFixture;

namespace {
// One frame at 60 per second. The timing checks allow two of them, because a flag is noticed only
// at a frame's end.
constexpr double kFrame = 1.0 / 60.0;
}

TEST_F(PlayFixture, BarrierContactsWithinOneFlashCountOnce) {
    expert(0);
    auto wall = thing("wall", "Barrier");
    touch(*wall);
    world.seconds(0.5);
    touch(*wall);  // still flashing: shown, not counted
    EXPECT_EQ(hud->downCollision, 1);
    EXPECT_TRUE(hud->warning->gameObject().activeSelf());
    // The flash is over 0.5 + 0.55 = 1.05 s after the first contact. Had the touch at 0.5 s
    // restarted it, it would still be running here.
    world.seconds(0.55);
    EXPECT_FALSE(hud->isWait);
    EXPECT_FALSE(hud->warning->gameObject().activeSelf());
    touch(*wall);
    EXPECT_EQ(hud->downCollision, 2);
}

// Expertise 0 fails at the third counted contact, 1 at the second and 2 at the first. A value
// outside the table, here 7, never fails.
TEST(ContactRules, TheAllowanceOfEachExpertiseFailsTheLevel) {
    struct Case {
        int expert;
        int failsAt;  // the counted contact that fails; 0: none does
    };
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 1}, Case{7, 0}}) {
        SCOPED_TRACE(c.expert);
        test::PlayWorld p;  // a fresh level per case
        p.expert(c.expert);
        auto wall = p.thing("wall", "Barrier");
        int failedAfter = 0;
        for (int n = 1; n <= 3; ++n) {
            p.touch(*wall);
            // Keeps only the first contact after which the flag is up, since the flag stays set in
            // the later rounds.
            if (p.hud->isFail && !failedAfter) failedAfter = n;
            // Longer than a flash, so the next touch counts again.
            p.world.seconds(1.1);
        }
        EXPECT_EQ(failedAfter, c.failsAt);
        if (!c.failsAt) continue;
        EXPECT_TRUE(p.hud->missionFail->activeSelf());
        EXPECT_EQ(p.hud->canvasControl->alpha, 0.0f);
        EXPECT_FALSE(p.hud->canvasControl->interactable);
        EXPECT_FALSE(p.hud->canvasControl->blocksRaycasts);
    }
}

TEST_F(PlayFixture, FailureFlagComesThreeSecondsOfGameTimeAfterTheFailingContact) {
    expert(2);
    auto wall = thing("wall", "Barrier");
    touch(*wall);
    const double contactAt = world.engine().time().time;
    // isFail is set at the contact itself and isFailed follows later. The limit of 5 s makes a
    // flag that never comes fail the check below instead of hanging the test.
    while (!hud->isFailed && world.engine().time().time < contactAt + 5)
        world.frames(1);
    EXPECT_NEAR(world.engine().time().time - contactAt, 3.0, 2 * kFrame);
}

TEST_F(PlayFixture, APauseHoldsTheFailureBack) {
    expert(2);
    auto wall = thing("wall", "Barrier");
    touch(*wall);
    world.seconds(1.0);
    world.engine().setTimeScale(0.0f);
    world.seconds(10.0);
    EXPECT_FALSE(hud->isFailed);
    world.engine().setTimeScale(1.0f);
    // Only game time counts towards the delay: 1.0 s before the pause, nothing during it and 2.05
    // s after, which makes 3.05 s and passes the three seconds.
    world.seconds(2.05);
    EXPECT_TRUE(hud->isFailed);
}

TEST_F(PlayFixture, RaisingExpertisePastTheCountFailsAtTheNextContact) {
    expert(0);
    auto wall = thing("wall", "Barrier");
    for (int n = 0; n < 2; ++n) {
        touch(*wall);
        world.seconds(1.1);
    }
    EXPECT_FALSE(hud->isFail);
    // The count has already passed the new limit, so the check has to accept any count at or above
    // it. A test for equality would never fail this level.
    expert(2);  // the limit is now 1, the count already 2
    touch(*wall);
    EXPECT_TRUE(hud->isFail);
    EXPECT_TRUE(hud->missionFail->activeSelf());
    world.seconds(3.05);
    EXPECT_TRUE(hud->isFailed);
}

TEST_F(PlayFixture, AfterTheFailingContactBarriersCountNothingAndFailNoMore) {
    expert(2);
    auto wall = thing("wall", "Barrier");
    touch(*wall);
    ASSERT_TRUE(hud->isFail);
    const double failedAt = world.engine().time().time;
    for (int n = 0; n < 2; ++n) {
        world.seconds(1.1);  // past the flash: a contact would count again
        touch(*wall);
    }
    EXPECT_EQ(hud->downCollision, 1);
    EXPECT_EQ(look(*wall), "hit") << "still flashes";
    // About 2.2 s of the delay have gone by in the loop above. The wait is still measured from the
    // first contact, so a later touch that restarted it would end too late.
    while (!hud->isFailed && world.engine().time().time < failedAt + 5)
        world.frames(1);
    EXPECT_NEAR(world.engine().time().time - failedAt, 3.0, 2 * kFrame)
        << "the later contacts start no failure of their own";
}

TEST_F(PlayFixture, TheFlashRunsOnRealTimeAndRecoloursWhatWasTouchedLast) {
    auto a = thing("a", "Barrier");
    auto b = thing("b", "Barrier");
    // Game time stands still for the whole test, so every change of look seen below comes from
    // real time.
    world.engine().setTimeScale(0.0f);
    touch(*a);
    EXPECT_EQ(look(*a), "hit");
    std::vector<std::string> seen;
    // Looks at a every 0.2 s. It is normal at 0.2 and hit again at 0.4, when b is touched. The
    // later steps recolour b, so a keeps the hit look it had at that moment.
    for (int step = 0; step < 5; ++step) {
        world.seconds(0.2);
        seen.push_back(look(*a));
        if (step == 1) touch(*b);  // the newer object takes over the running flashes
    }
    // From 0.6 s on, the first flash's steps act on b, the object recorded last.
    EXPECT_EQ(seen, (std::vector<std::string>{"normal", "hit", "hit", "hit", "hit"}));
    world.seconds(1.0);
    EXPECT_EQ(look(*b), "normal");
    EXPECT_FALSE(hud->isWait);
}

TEST_F(PlayFixture, ParkingFillsInTwoAndAHalfSecondsAndLeavingStartsAgain) {
    auto spot = thing("spot", "Finish_Point");
    auto collider = spot->add<test::FakeCollider>();
    // Reports the stay once per frame, because each report adds that frame's game time to the
    // fill.
    const auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            stay(*spot, collider.get());
            world.frames(1);
        }
    };
    // Steps of 1/60 s here (the hook reads the frame's game time); 0.9 is 135 steps.
    steps(135);
    EXPECT_NEAR(hud->parkiFill->fillAmount(), 0.9f, 1e-3f);
    EXPECT_TRUE(hud->parkingImg->activeSelf());
    referee->onTriggerExit(Contact{*spot, collider.get()});
    EXPECT_FALSE(hud->parkingImg->activeSelf());
    EXPECT_EQ(hud->parkiFill->fillAmount(), 0.0f);
    // Leaving has emptied the fill, so the full time is needed again: 149 steps are about 2.483 s,
    // just short of 2.5. Had the first 135 been kept, parking would have finished long before.
    steps(149);
    EXPECT_FALSE(hud->isComp);
    // 2.5 s of stay; the sum of float steps may land a hair below 1 and take one more.
    steps(1);
    if (!hud->isComp) steps(1);
    EXPECT_TRUE(hud->isComp);
    // The spot's collider is switched off once the vehicle is parked.
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(hud->missionComplete->activeSelf());
    EXPECT_FALSE(hud->parkingImg->activeSelf());
    EXPECT_EQ(hud->parkiFill->fillAmount(), 0.0f);
    // isComp is set at the moment of parking, isComplete only three seconds of game time later.
    const double parkedAt = world.engine().time().time;
    while (!hud->isComplete && world.engine().time().time < parkedAt + 5)
        world.frames(1);
    EXPECT_NEAR(world.engine().time().time - parkedAt, 3.0, 2 * kFrame);
}

TEST_F(PlayFixture, AfterParkingBarriersCountNothingButStillFlash) {
    // Sets the parked state directly, without going through a parking spot.
    hud->isComp = true;
    auto wall = thing("wall", "Barrier");
    touch(*wall);
    EXPECT_EQ(hud->downCollision, 0);
    EXPECT_FALSE(hud->warning->gameObject().activeSelf());
    EXPECT_EQ(look(*wall), "");  // not recoloured at the contact
    referee->temp = wall;
    touch(*wall);
    // The flash has its normal step by 0.2 s and its next hit step by 0.4 s. The wait ends just
    // after the second, so the hit look must come from the flash and not from the contact.
    world.seconds(0.41);
    EXPECT_EQ(look(*wall), "hit");  // the flash acts on the object recorded last
}

TEST_F(PlayFixture, ABarrierFailureMakesTheParkingSpotIgnoredAHurdleFailureDoesNot) {
    expert(2);
    auto wall = thing("wall", "Barrier");
    auto spot = thing("spot", "Finish_Point");
    touch(*wall);
    stay(*spot);
    EXPECT_FALSE(hud->parkingImg->activeSelf());

    hud->isFail = false;  // as after a hurdle, which leaves isFail alone
    // Marks the hurdle explanation as already seen. Otherwise the touch would show it and stop
    // time instead of failing the level.
    world.prefs().setInt(game::keys::HurdleHint, 1);
    auto hurdle = thing("hurdle", "Hurdle");
    touch(*hurdle);
    EXPECT_FALSE(hud->isFail);
    stay(*spot);
    EXPECT_TRUE(hud->parkingImg->activeSelf());
}

// The stored hint decides what a hurdle does. Without it the contact only shows the explanation
// and stops time. Once it is recorded, the same contact stops the hurdle's animation and fails the
// level, in both cases without adding to the barrier count.
TEST_F(PlayFixture, TheFirstHurdleOfAnInstallationExplainsAndStopsTime) {
    auto hurdle = thing("hurdle", "Hurdle");
    hurdle->add<render::Animator>();
    touch(*hurdle);
    EXPECT_TRUE(hud->hurdleHInt->activeSelf());
    EXPECT_EQ(world.engine().time().timeScale, 0.0f);
    EXPECT_EQ(hud->downCollision, 0);
    EXPECT_FALSE(hud->missionFail->activeSelf());
    EXPECT_TRUE(hurdle->get<render::Animator>()->enabled());
    EXPECT_EQ(look(*hurdle), "");  // no hit look either

    world.prefs().setInt(game::keys::HurdleHint, 1);
    // Time has to be started by hand, since the first contact stopped it and the failure delay
    // below runs on game time.
    world.engine().setTimeScale(1.0f);
    touch(*hurdle);
    EXPECT_FALSE(hurdle->get<render::Animator>()->enabled());
    EXPECT_TRUE(hud->missionFail->activeSelf());
    EXPECT_EQ(look(*hurdle), "hit");
    EXPECT_EQ(hud->downCollision, 0);
    world.seconds(3.05);
    EXPECT_TRUE(hud->isFailed);
}

TEST_F(PlayFixture, ATurningPlatformCarriesTheVehicleForFourSeconds) {
    auto platformObject = world.scene().create("turntable");
    platformObject->setTag("Rotate");
    // Starts switched off, so the check below shows that entering the trigger is what turns it on.
    auto animator = platformObject->add<render::Animator>(render::AnimatorDef{.enabled = false});
    referee->onTriggerEnter(Contact{*platformObject, nullptr});
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(vehicle->parent(), platformObject.get());
    world.seconds(3.9);
    EXPECT_EQ(vehicle->parent(), platformObject.get());
    // 3.9 + 0.15 = 4.05 s, just past the four seconds, after which the vehicle has no parent
    // again.
    world.seconds(0.15);
    EXPECT_EQ(vehicle->parent(), nullptr);
}

namespace {
// A mesh with bounds and no geometry. The box is centred on the origin, so its half extents are
// exactly the values passed in.
std::shared_ptr<render::MeshData> box(glm::vec3 half) {
    auto mesh = std::make_shared<render::MeshData>();
    mesh->bounds = render::Aabb{-half, half};
    return mesh;
}
}  // namespace

TEST_F(PlayFixture, CameraSizingFollowsTheLargestVisibleHalfExtent) {
    struct Case {
        glm::vec3 half;
        float distance, height;
    };
    for (const Case c : {Case{{2, 1, 1}, 5.5f, 1.2f}, Case{{1, 0.5f, 0.8f}, 2.75f, 1.0f}}) {
        auto car = world.scene().create("car");
        // The car is turned so that sizing by world axes would show. For the first case a
        // world-aligned box would reach about 2 * 0.76 + 1 * 0.64 = 2.17 along x instead of 2, and
        // the distance would no longer be 5.5.
        car->transform().setRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
        auto body = world.scene().create("body", car.get());
        body->add<render::MeshRenderer>(render::MeshRendererDef{.mesh = box(c.half)});
        // A trail and a hidden part do not count.
        world.scene()
            .create("trail", car.get())
            ->add<render::MeshRenderer>(render::MeshRendererDef{
                .mesh = box(glm::vec3(9)), .kind = render::RendererKind::Trail});
        auto hidden = world.scene().create("hidden", car.get());
        hidden->add<render::MeshRenderer>(render::MeshRendererDef{.mesh = box(glm::vec3(9))});
        hidden->setActive(false);
        // Taken before the component is added, because adding it already does the sizing, which
        // must leave the car turned as it was. A dot product of 1 between two unit quaternions
        // means the same rotation.
        const glm::quat before = car->transform().rotation();
        auto sizing = car->add<game::CameraConfig>();  // sizes itself on activation
        // In both cases the distance is 2.75 times the largest half extent: 2 gives 5.5 and 1
        // gives 2.75. The trail or the hidden part, with 9, would give 24.75.
        EXPECT_FLOAT_EQ(sizing->distance, c.distance);
        EXPECT_FLOAT_EQ(sizing->height, c.height);
        EXPECT_NEAR(glm::dot(car->transform().rotation(), before), 1.0f, 1e-6f);
    }
    EXPECT_EQ(game::CameraConfig::MaxBoundsExtent(world.scene().create("empty")->transform()),
              0.0f);
}
