// A level scene with the real driving controls and pause menu, around a camera
// whose far clip a test chooses, with no level or vehicle. Every write to the
// store from the scene's creation on is recorded, in order.
#pragma once

#include "TestWorld.h"

#include "game/play/UIManager.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "game/settings/PauseFunc.h"
#include "game/settings/SettingsCheck.h"
#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/MobileControls.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

struct LevelSettings {
    TestWorld world;
    float farClip = 250.0f;
    std::shared_ptr<game::UIManager> hud;
    std::vector<std::string> writes;
    platform::Connection recording;

    // Builds the level; `before` runs on the world first (stored settings).
    void start(const std::function<void(TestWorld&)>& before = {}) {
        if (before) before(world);
        world.engine().scenes().add(
            platform::SceneDef{"Level", [this](platform::Scene& s) { build(s); }, {}});
        recording = world.prefs().written.connect(
            [this](std::string_view key) { writes.emplace_back(key); });
        world.start("Level");
        world.frames(1);
    }

    void build(platform::Scene& s) {
        using namespace platform;
        auto cam = s.create("mainCam");
        cam->add<render::Camera>(render::CameraDef{.farClip = farClip});
        auto canvas = game::kit::canvas(s, "hud");
        hud = s.create("uiManager")->add<game::UIManager>();
        hud->mainCam = cam;
        hud->musicSource =
            s.create("music")->add<audio::AudioSource>(audio::AudioSourceDef{.volume = 0.5f});
        game::layouts::gameplay::Parts parts{s, canvas, *hud};
        game::layouts::gameplay::buildDrivingControls(parts);
        game::layouts::gameplay::buildPausePanel(parts);
    }

    // A restart: the level scene loaded again.
    void restart() {
        world.engine().scenes().load("Level");
        world.frames(2);
    }

    void open() {
        hud->OnPause();
        world.frames(1);
    }
    void resume() {
        hud->OnResume();
        world.frames(1);
    }

    game::SettingsCheck& check() { return *game::SettingsCheck::instance; }
    game::PauseFunc& pause() { return *world.find("pausePanel")->get<game::PauseFunc>(); }
    platform::ui::Slider& slider(std::string_view name) {
        return *world.find(name)->get<platform::ui::Slider>();
    }
    platform::render::Camera& camera() {
        return *world.find("mainCam")->get<platform::render::Camera>();
    }
    platform::vehicle::VehicleSettings& package() {
        return platform::vehicle::VehicleController::settings(world.engine());
    }
    platform::vehicle::MobileControls& controls() {
        return *platform::vehicle::MobileControls::instance;
    }
    bool shown(std::string_view name) {
        auto* o = world.find(name);
        return o && o->activeSelf();
    }
    // Which of the three highlights named prefix1..3 show, as "100", "000", ...
    std::string glows(const std::string& prefix) {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            s += shown(prefix + std::to_string(i)) ? '1' : '0';
        return s;
    }
    // Which steering controls of the package show: arrows, wheel.
    std::string steering() {
        auto& c = controls();
        return std::string(c.leftArrow->activeSelf() && c.rightArrow->activeSelf() ? "arrows"
                                                                                   : "") +
               (c.steeringWheel->activeSelf() ? "wheel" : "");
    }
    float buttonScale(std::size_t i) {
        return pause().widgets.ControlBtns.at(i)->transform().localScale().x;
    }
    float stored(std::string_view key) { return world.prefs().getFloat(key, 0.0f); }
};

}  // namespace test
