// One physics step of a level-sized world: 207 static boxes, kinematic movers, trigger
// zones and a car driving circles through one of them. Each case runs with Bullet's
// per-step recomputation of static AABBs off (what World does) and on, and against a
// bare Bullet world holding the same bodies without the car, triggers or contact
// bookkeeping.
#include "BenchLevel.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/World.h"
#include "platform/vehicle/RaycastCar.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace platform;
using bench::Box;
using bench::kMovers;
using bench::kStep;
using bench::levelBoxes;
using bench::moverPosition;

// Builds the level in a World, lets the car settle into its circle, then times single steps. The
// lambda that warms up is also the one timed, so the movers carry on from where the warm-up left
// them.
void BM_LevelStep(benchmark::State& state) {
    physics::World world({.forceUpdateAllAabbs = state.range(0) != 0});
    for (const Box& box : levelBoxes()) {
        world.create({.position = box.position,
                      .shape = physics::BoxShapeDef{.halfExtents = box.halfExtents}});
    }
    std::vector<physics::BodyId> movers;
    for (int i = 0; i < kMovers; ++i) {
        movers.push_back(
            world.create({.type = physics::BodyType::Kinematic,
                          .position = moverPosition(i, 0),
                          .shape = physics::BoxShapeDef{.halfExtents = bench::kMoverHalfExtents}}));
    }
    for (const glm::vec3& zone : bench::kZones) {
        world.create({.position = zone,
                      .shape = physics::BoxShapeDef{.halfExtents = bench::kZoneHalfExtents},
                      .isTrigger = true});
    }
    auto car = vehicle::RaycastCar::create(world, {.position = bench::kCarStart});
    car->setMaxSpeed(15);
    car->setControls({.throttle = 1, .steer = 0.8f});  // a circle about 11 m across

    int frame = 0;
    std::size_t events = 0;
    auto step = [&] {
        // Counted up before the targets are set, because the movers were created at frame 0. Mover
        // 0 thus goes from z 0 to 3 * sin(0.02), about 0.06, in the first step.
        ++frame;
        for (int i = 0; i < kMovers; ++i) {
            world.setKinematicTarget(movers[std::size_t(i)], moverPosition(i, frame),
                                     glm::identity<glm::quat>());
        }
        events += world.step(kStep).size();
    };
    // 200 steps of 0.02 s are 4 s of simulated time, run before the clock starts.
    for (int i = 0; i < 200; ++i)
        step();  // up to speed, circling
    for (auto _ : state)
        step();
    benchmark::DoNotOptimize(events);
    // Both numbers include the 200 warm-up steps, so the ratio is an average over the whole run
    // and not just the timed part.
    state.counters["events/step"] =
        benchmark::Counter(double(events) / double(frame), benchmark::Counter::kDefaults);
    state.counters["km/h"] = car->speedKmh();
    state.counters["distanceFromMiddle"] = glm::length(car->pose().position);
}
BENCHMARK(BM_LevelStep)->ArgName("forceUpdateAllAabbs")->Arg(0)->Arg(1);

void BM_BareBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(state.range(0) != 0);

    // Bullet keeps raw pointers to shapes and bodies, so these vectors own them. Shapes are
    // declared first so that they outlive the bodies using them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](const glm::vec3& position, const glm::vec3& half, float mass) {
        shapes.push_back(std::make_unique<btBoxShape>(physics::toBullet(half)));
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a body static in Bullet, and its inertia stays zero; only the chassis gets
        // past this test.
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(physics::toBullet(position));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    for (const Box& box : levelBoxes())
        add(box.position, box.halfExtents, 0);
    std::vector<btRigidBody*> movers;
    for (int i = 0; i < kMovers; ++i) {
        btRigidBody* mover = add(moverPosition(i, 0), bench::kMoverHalfExtents, 0);
        mover->setCollisionFlags(mover->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet puts a static body to sleep when it is added, and with forceUpdateAllAabbs off it
        // skips the AABBs of sleeping bodies. Without this the movers' boxes in the broadphase
        // would stay behind as they move.
        mover->setActivationState(DISABLE_DEACTIVATION);
        movers.push_back(mover);
    }
    // A plain box stands in for the car at the same x and z. Its underside starts at 0.75 - 0.4 =
    // 0.35 m, so it drops onto the ground during the warm-up.
    btRigidBody* chassis = add({5, 0.75f, 5}, {0.85f, 0.4f, 2.0f}, 1200);
    chassis->setActivationState(DISABLE_DEACTIVATION);

    int frame = 0;
    auto step = [&] {
        ++frame;
        for (int i = 0; i < kMovers; ++i) {
            btTransform t = movers[std::size_t(i)]->getWorldTransform();
            t.setOrigin(physics::toBullet(moverPosition(i, frame)));
            movers[std::size_t(i)]->setWorldTransform(t);
        }
        // With 0 substeps Bullet advances by exactly kStep in one step, instead of gathering time
        // towards its own fixed step.
        world.stepSimulation(kStep, 0);
    };
    for (int i = 0; i < 200; ++i)
        step();
    for (auto _ : state)
        step();
    // The vectors are destroyed before the world, whose destructor still visits the bodies it
    // holds, so they have to be taken out first.
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}
BENCHMARK(BM_BareBulletStep)->ArgName("forceUpdateAllAabbs")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
