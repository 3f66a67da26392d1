// The templates as the level scene builds them: what comes first, the tags the
// referee reads, the components the vehicle and the props carry.
#include "TestWorld.h"

#include "game/content/Content.h"
#include "game/content/LevelGuide.h"
#include "game/content/Looks.h"
#include "game/play/CameraConfig.h"
#include "game/play/GameManager.h"
#include "game/play/SpeedIncrease.h"
#include "game/validation/HeadlessGame.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using namespace game::content;
using game::validation::HeadlessGame;

namespace {

const Content& content() {
    return test::shippedContent();
}

void visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    for (std::size_t i = 0; i < o.childCount(); ++i)
        visit(o.child(i), fn);
}

TEST(VehicleTemplate, EveryVehicleIsAPlayerWithItsRefereeAndLightsFirst) {
    for (int v = 0; v < Content::kVehicleCount; ++v) {
        SCOPED_TRACE(content().vehicles()[static_cast<std::size_t>(v)].name);
        HeadlessGame game(content(), 1, v);
        GameObject* car = game.vehicle();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), content().vehicles()[static_cast<std::size_t>(v)].name);
        EXPECT_TRUE(car->hasTag("Player"));
        EXPECT_NE(car->get<vehicle::VehicleController>(), nullptr);
        EXPECT_NE(car->get<physics::Rigidbody>(), nullptr);
        EXPECT_NE(car->get<physics::BoxCollider>(), nullptr);
        auto* referee = car->get<game::CameraConfig>();
        ASSERT_NE(referee, nullptr);
        EXPECT_EQ(referee->material[0], kNormalLook);
        EXPECT_EQ(referee->material[1], kHitLook);
        // The camera is sized from the body: a real car, not nothing.
        EXPECT_GT(referee->distance, 4.0f);
        ASSERT_GE(car->childCount(), 6u);
        EXPECT_EQ(car->child(0).name(), "reversingLights");
        EXPECT_FALSE(car->child(0).activeSelf()) << "shown only in reverse";
        EXPECT_NE(car->child(0).get<render::MeshRenderer>(), nullptr);
        EXPECT_NE(car->findChild("wheel4"), nullptr);
    }
}

TEST(LevelTemplate, EveryLevelStartsWithItsStartSpotAndTagsWhatTheRefereeReads) {
    for (int l = 1; l <= Content::kLevelCount; ++l) {
        const LevelDef& def = content().levels()[static_cast<std::size_t>(l - 1)];
        SCOPED_TRACE(def.name);
        HeadlessGame game(content(), l, 0);
        ASSERT_TRUE(game::GameManager::instance.alive());
        GameObject& root = *game::GameManager::instance->levels;
        EXPECT_EQ(root.name(), def.name);
        EXPECT_NE(root.get<LevelGuide>(), nullptr);
        ASSERT_GE(root.childCount(), 4u);
        GameObject& spot = root.child(0);
        EXPECT_EQ(spot.name(), "start");
        EXPECT_TRUE(spot.components().empty());
        EXPECT_EQ(root.child(1).name(), "ground");
        EXPECT_EQ(root.child(2).name(), "scenery");
        // The vehicle stands on the start spot, at the level's scale.
        const glm::vec3 expected =
            glm::vec3(def.start.position.x, 0, def.start.position.y) * kLevelScale;
        EXPECT_LT(glm::distance(game.vehicle()->transform().position(), expected), 0.05f);

        int finishes = 0;
        visit(root, [&](GameObject& o) {
            auto* collider = o.get<physics::Collider>();
            if (o.hasTag("Finish_Point")) {
                ++finishes;
                ASSERT_NE(collider, nullptr);
                EXPECT_TRUE(collider->isTrigger());
            } else if (o.hasTag("Hurdle")) {
                auto* body = o.get<physics::Rigidbody>();
                ASSERT_NE(body, nullptr);
                EXPECT_TRUE(body->isKinematic());
                EXPECT_NE(o.get<render::Animator>(), nullptr);
                EXPECT_EQ(o.get<render::MeshRenderer>()->material(), kNormalLook);
            } else if (o.hasTag("Rotate")) {
                ASSERT_NE(collider, nullptr);
                EXPECT_TRUE(collider->isTrigger());
                ASSERT_NE(o.get<render::Animator>(), nullptr);
                EXPECT_FALSE(o.get<render::Animator>()->enabled()) << "the referee turns it on";
            } else if (o.get<game::SpeedIncrease>()) {
                ASSERT_NE(collider, nullptr);
                EXPECT_TRUE(collider->isTrigger());
            } else if (collider && &o != &root.child(1)) {
                // Everything else solid counts as a barrier, and flashes back to normal.
                EXPECT_TRUE(o.hasTag("Barrier")) << o.name();
                for (auto* r : o.getAllInChildren<render::MeshRenderer>(true))
                    EXPECT_EQ(r->material(), kNormalLook) << o.name();
            }
        });
        EXPECT_EQ(finishes, 1);
    }
}

TEST(LevelTemplate, MovingPartsAreWhereTheirFilesSay) {
    std::set<std::string> seen;
    for (int l = 1; l <= Content::kLevelCount; ++l) {
        const LevelDef& def = content().levels()[static_cast<std::size_t>(l - 1)];
        std::size_t hurdles = 0;
        for (const LevelObject& o : def.objects) {
            if (o.type == PropType::Hurdle) ++hurdles;
            if (o.type == PropType::Hurdle) seen.insert("hurdle");
            if (o.type == PropType::Turntable) seen.insert("turntable");
            if (o.type == PropType::SpeedZone) seen.insert("speed zone");
            if (o.type == PropType::Sign) seen.insert("sign");
        }
        HeadlessGame game(content(), l, 0);
        auto* guide = game::GameManager::instance->levels->get<LevelGuide>();
        EXPECT_EQ(guide->hurdles.size(), hurdles) << def.name;
        EXPECT_EQ(guide->route.size(), def.route.size()) << def.name;
    }
    EXPECT_EQ(seen.size(), 4u) << "the levels use every kind of moving part";
}

}  // namespace
