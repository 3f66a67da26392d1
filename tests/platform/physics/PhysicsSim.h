// A headless engine with the physics system (and the UI, for on-screen controls),
// as the app wires them, for the physics and vehicle tests.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <functional>

namespace test {

struct PhysicsSim {
    platform::physics::PhysicsSystem physics;  // outlives the engine, as in the app
    platform::ui::UiSystem ui{false};
    platform::Engine engine{platform::EngineConfig{.headless = true}};

    explicit PhysicsSim(const platform::physics::WorldDef& def = {}) : physics(def) {
        engine.addSystem(physics);
        engine.addSystem(ui);
        engine.services().provide(physics);
    }
    void scene(std::function<void(platform::Scene&)> layout) {
        engine.scenes().add(platform::SceneDef{"S", std::move(layout), {}});
        engine.start("S");
    }
    platform::Scene& s() { return engine.scene(); }
    void seconds(float duration) {
        for (int i = 0, n = int(std::lround(duration * 60.0f)); i < n; ++i)
            engine.frame(0.0f);
    }
};

// Turns its object about the vertical at a steady rate, like the game's props.
class Spinner : public platform::Component {
public:
    float degreesPerSecond = 45.0f;
    void onUpdate() override {
        transform().rotateSelf({0, 1, 0}, degreesPerSecond * time().deltaTime);
    }
};

}  // namespace test
