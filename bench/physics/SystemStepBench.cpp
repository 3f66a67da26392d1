// The same level as PhysicsStepBench, built from components (colliders under a level
// root at authoring size, scaled by 0.38; kinematic movers animated through their
// transforms; trigger zones; a VehicleController on autopilot), stepped by a headless
// engine at one physics step per frame. Against BM_LevelStep/forceUpdateAllAabbs:0 of
// the same run it shows what the object model adds to a bare World step: the transform
// sync, the write-back, the contact delivery and the engine's own frame.
#include "BenchLevel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace platform;

constexpr float kLevelScale = 0.38f;

class Mover : public Component {
public:
    explicit Mover(int index) : index_(index) {}
    void onUpdate() override {
        transform().setLocalPosition(bench::moverPosition(index_, ++frame_) / kLevelScale);
    }

private:
    int index_;
    int frame_ = 0;
};

class StepCounter : public Component {
public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

class ContactCounter : public Component {
public:
    int events = 0;
    void onTriggerEnter(const Contact&) override { ++events; }
    void onTriggerStay(const Contact&) override { ++events; }
    void onTriggerExit(const Contact&) override { ++events; }
    void onCollisionEnter(const Contact&) override { ++events; }
};

void layout(Scene& s) {
    auto level = s.create("level");
    for (const bench::Box& box : bench::levelBoxes()) {
        auto o = s.create("box", level.get());
        o->transform().setLocalPosition(box.position / kLevelScale);
        o->add<physics::BoxCollider>(
            physics::BoxColliderDef{.size = box.halfExtents * 2.0f / kLevelScale});
    }
    for (int i = 0; i < bench::kMovers; ++i) {
        auto o = s.create("mover", level.get());
        o->transform().setLocalPosition(bench::moverPosition(i, 0) / kLevelScale);
        o->add<physics::Rigidbody>(physics::RigidbodyDef{.type = physics::BodyType::Kinematic});
        o->add<physics::BoxCollider>(
            physics::BoxColliderDef{.size = bench::kMoverHalfExtents * 2.0f / kLevelScale});
        o->add<Mover>(i);
    }
    for (const glm::vec3& zone : bench::kZones) {
        auto o = s.create("zone", level.get());
        o->transform().setLocalPosition(zone / kLevelScale);
        o->add<physics::BoxCollider>(physics::BoxColliderDef{
            .size = bench::kZoneHalfExtents * 2.0f / kLevelScale, .isTrigger = true});
        o->add<ContactCounter>();
    }
    level->transform().setLocalScale(glm::vec3(kLevelScale));

    auto car = s.create("car");
    car->transform().setPosition(bench::kCarStart);
    auto controller =
        car->add<vehicle::VehicleController>(vehicle::VehicleControllerDef{.player = false});
    controller->maxSpeed = 15;
    controller->setAutopilotInput(vehicle::CarInput{.throttle = 1, .steer = 0.8f});
    car->add<StepCounter>();
    car->add<ContactCounter>();
}

void BM_SystemFrame(benchmark::State& state) {
    physics::PhysicsSystem physics;
    Engine engine{EngineConfig{.headless = true}};
    engine.addSystem(physics);
    engine.services().provide(physics);
    engine.setTimeScale(Time::fixedDeltaTime / Engine::kHeadlessFrame);  // one step a frame
    engine.scenes().add(SceneDef{"Level", layout, {}});
    engine.start("Level");
    for (int i = 0; i < 200; ++i)
        engine.frame(0.0f);  // up to speed, circling

    GameObject& car = *engine.scene().find("car");
    auto* steps = car.get<StepCounter>();
    const int stepsBefore = steps->steps;
    int frames = 0;
    for (auto _ : state) {
        engine.frame(0.0f);
        ++frames;
    }
    int events = 0;
    for (auto* counter : engine.scene().componentsOf<ContactCounter>())
        events += counter->events;
    state.counters["steps/frame"] = double(steps->steps - stepsBefore) / double(frames);
    state.counters["bodies"] = double(physics.world().bodyCount());
    state.counters["hooks/step"] = double(events) / double(steps->steps);
    state.counters["km/h"] = car.get<vehicle::VehicleController>()->speedKmh();
    state.counters["distanceFromMiddle"] = glm::length(car.transform().position());
}
BENCHMARK(BM_SystemFrame);

}  // namespace
