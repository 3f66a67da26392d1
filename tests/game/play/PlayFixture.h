// A level scene without a level: the HUD record with every display object the
// rules touch, and a vehicle carrying the referee. Contacts are handed to the
// referee directly, so each rule can be checked on its own.
#pragma once

#include "TestWorld.h"

#include "game/play/CameraConfig.h"
#include "game/play/GameManager.h"
#include "game/play/UIManager.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace test {

// Stands for a zone's collider: the referee switches it off after parking.
class FakeCollider : public platform::Component {};

struct PlayWorld {
    TestWorld world;
    std::shared_ptr<game::UIManager> hud;
    std::shared_ptr<game::CameraConfig> referee;
    std::shared_ptr<platform::GameObject> vehicle;

    static inline const platform::render::Material kNormal{"normal", {1, 1, 1, 1}};
    static inline const platform::render::Material kHit{"hit", {1, 0, 0, 1}};

    PlayWorld() {
        world.engine().scenes().add(
            platform::SceneDef{"Rules", [this](platform::Scene& s) { build(s); }, {}});
        world.start("Rules");
        world.frames(1);
    }

    void build(platform::Scene& s) {
        using namespace platform;
        hud = s.create("hud")->add<game::UIManager>();
        const auto hidden = [&](const char* name) {
            auto o = s.create(name);
            o->setActive(false);
            return o;
        };
        hud->missionFail = hidden("missionFail");
        hud->missionComplete = hidden("missionComplete");
        hud->hurdleHInt = hidden("hurdleHInt");
        hud->parkingImg = hidden("parkingImg");
        hud->parkiFill =
            s.create("parkiFill")
                ->add<ui::Image>(ui::ImageDef{.fill = ui::FillMethod::Radial, .fillAmount = 0.0f});
        hud->warning = hidden("warning")->add<audio::AudioSource>();
        hud->canvasControl = s.create("controls")->add<ui::CanvasGroup>();
        hud->pausePanel = hidden("pausePanel");
        vehicle = s.create("vehicle");
        vehicle->setTag("Player");
        referee = vehicle->add<game::CameraConfig>();
        referee->automatic = false;
        referee->material = {kNormal, kHit};
    }

    std::shared_ptr<platform::GameObject> thing(const std::string& name, const std::string& tag) {
        auto o = world.scene().create(name);
        o->setTag(tag);
        o->add<platform::render::MeshRenderer>(platform::render::MeshRendererDef{});
        return o;
    }
    void touch(platform::GameObject& other) {
        referee->onCollisionEnter(platform::Contact{other, nullptr});
    }
    // One physics step inside a zone, as the engine's step would deliver it.
    void stay(platform::GameObject& zone, platform::Component* collider = nullptr) {
        referee->onTriggerStay(platform::Contact{zone, collider});
    }
    const std::string& look(platform::GameObject& o) {
        return o.get<platform::render::MeshRenderer>()->material().name;
    }
    void expert(int e) { world.prefs().setInt(game::keys::Expert, e); }
};

struct PlayFixture : ::testing::Test, PlayWorld {};

}  // namespace test
