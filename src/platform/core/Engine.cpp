/*
 * Drives the game: frame() advances the clocks, then takes the systems, the scene and the
 * scheduler through their phases in a fixed order. Systems are held as plain pointers and called
 * in the order they were added. Scenes are swapped by replaceScene(), from start() or at the end
 * of a frame, after that frame's update and drawing. quit() only sets a flag that run() tests
 * between frames, and shutdown() tears down the scene before the systems stop.
 */
#include "platform/core/Engine.h"

#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/System.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {
// Only to warn: two engines at once share the process's registered instances.
Engine* currentEngine = nullptr;
constexpr float kMaxFrameTime = 0.1f;  // a stall must not fast-forward the game
// Rounding room in the step count, so that six frames of 1/60 s make five steps of 0.02 s.
constexpr double kStepSlack = 1e-9;
}  // namespace

Engine::Engine(EngineConfig config) : config_(config), scheduler_(time_) {
    if (currentEngine) log::error("Engine: a second engine was created while one exists");
    currentEngine = this;
    scene_ = std::make_unique<Scene>(*this, "");
}

Engine::~Engine() {
    shutdown();
    loader_.joinAll();
    scene_.reset();
    // Registered instances hold the last scene's controllers; let them go with us.
    InstanceSlotBase::resetAll();
    // Systems may outlive the engine; without this their destructor would call removeSystem() on a
    // dead one.
    for (System* s : systems_)
        s->engine_ = nullptr;
    if (currentEngine == this) currentEngine = nullptr;
}

void Engine::setTimeScale(float scale) {
    time_.timeScale = std::max(0.0f, scale);
}

void Engine::addSystem(System& system) {
    // Adding a system twice must not list it twice, or it would be called twice a phase. One that
    // belongs to another engine is moved over.
    if (system.engine_ == this) return;
    if (system.engine_) system.engine_->removeSystem(system);
    system.engine_ = this;
    systems_.push_back(&system);
}

void Engine::removeSystem(System& system) {
    std::erase(systems_, &system);
    if (system.engine_ == this) system.engine_ = nullptr;
}

System::~System() {
    if (engine_) engine_->removeSystem(*this);
}

void Engine::start(std::string_view firstScene) {
    const SceneDef* def = loader_.find(firstScene);
    if (!def) {
        log::error("Engine: no first scene named '{}'", firstScene);
        // run() then returns 1 without running a frame.
        quit(1);
        return;
    }
    replaceScene(*def, SceneLoader::prepareNow(*def));
    scene_->flushDestroyed();
    scheduler_.purge();
}

void Engine::advanceClocks(float realDelta) {
    // A stall of 2 s counts as 0.1 s, which at time scale 0.5 adds 0.05 s of game time.
    const float dt = config_.headless ? kHeadlessFrame : std::clamp(realDelta, 0.0f, kMaxFrameTime);
    time_.unscaledDeltaTime = dt;
    time_.realtime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
}

void Engine::frame(float realDelta) {
    advanceClocks(realDelta);

    for (System* s : systems_)
        s->onInput(*this);
    input_.latch();

    scene_->runPendingStarts();
    physics();
    // Physics hooks may have brought new components, whose onStart must come before the onUpdate
    // below.
    scene_->runPendingStarts();
    scene_->dispatchUpdate();
    scheduler_.step();
    scene_->dispatchLateUpdate();

    for (System* s : systems_)
        s->onUi(*this);
    for (System* s : systems_)
        s->onDraw(*this);

    endOfFrame();

    // The tolerance lets a sum of frame times that lands a hair under the limit count as reaching
    // it.
    if (config_.maxSeconds > 0.0 && time_.realtime + 1e-9 >= config_.maxSeconds) {
        log::info("Engine: stopping after {} s (--max-seconds)", config_.maxSeconds);
        quit(3);
    }
}

// Game time owed to the fixed steps once this frame's time is added; the engine drops
// what is beyond a few steps.
double Engine::physicsAccumulated() const {
    // The cap is 5 × 0.02 = 0.1 s: from an empty accumulator, a 0.05 s frame at time scale 3 owes
    // 0.15 s and loses 0.05 s.
    return std::min(physicsAccumulator_ + time_.deltaTime,
                    double(Time::fixedDeltaTime) * kMaxPhysicsStepsPerFrame);
}

// Right only between advanceClocks() and physics(): the latter stores the same sum, so asking
// later would count this frame's time twice.
bool Engine::physicsStepDue() const {
    return time_.timeScale > 0.0f &&
           physicsAccumulated() + kStepSlack >= double(Time::fixedDeltaTime);
}

void Engine::physics() {
    if (time_.timeScale <= 0.0f) return;
    constexpr double fixed = Time::fixedDeltaTime;
    physicsAccumulator_ = physicsAccumulated();
    // Hooks read deltaTime, so it holds the fixed step during the loop and gets the frame's value
    // back afterwards.
    const float frameDelta = time_.deltaTime;
    // From zero, a first frame of 1/60 s owes 0.0167 s and makes no step; the second brings 0.0333
    // s, makes one step and leaves 0.0133 s.
    while (physicsAccumulator_ + kStepSlack >= fixed) {
        time_.deltaTime = Time::fixedDeltaTime;
        scene_->dispatchPhysicsStep();
        for (System* s : systems_)
            s->onPhysicsStep(*this, Time::fixedDeltaTime);
        physicsAccumulator_ -= fixed;
    }
    time_.deltaTime = frameDelta;
}

void Engine::endOfFrame() {
    for (System* s : systems_)
        s->onFrameEnd(*this);
    scene_->flushDestroyed();
    scene_->countFrame();
    scheduler_.purge();
    if (!loader_.busy()) return;  // no scene change asked for: most frames
    for (auto& ready : loader_.takeReady()) {
        replaceScene(*ready.def, std::move(ready.data));
        // A copy that destroyed itself during creation goes before its first start.
        scene_->flushDestroyed();
        scheduler_.purge();
    }
}

void Engine::replaceScene(const SceneDef& def, std::shared_ptr<const void> data) {
    log::info("Scene: loading '{}'", def.name);
    for (System* s : systems_)
        s->onSceneUnloading(*this, *scene_);
    // Survivors leave the old scene before its teardown, which would otherwise take them too, and
    // join the new one before its layout adds objects.
    auto survivors = scene_->takeSurvivors();
    scene_->teardown();
    scheduler_.purge();
    scene_ = std::make_unique<Scene>(*this, def.name, std::move(data));
    scene_->adopt(std::move(survivors));
    if (def.layout) scene_->build(def.layout);
    ++sceneLoads_;
    for (System* s : systems_)
        s->onSceneLoaded(*this, *scene_);
}

int Engine::run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!quitting_) {
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        frame(dt);
    }
    return exitCode_;
}

void Engine::quit(int exitCode) {
    // The first request wins, so a later quit cannot change the exit code.
    if (quitting_) return;
    quitting_ = true;
    exitCode_ = exitCode;
}

void Engine::applicationPause(bool paused) {
    scene_->dispatchApplicationPause(paused);
}

void Engine::shutdown() {
    if (shutDown_) return;
    // Set before the hooks run, so that a hook calling shutdown() again returns at once.
    shutDown_ = true;
    scene_->dispatchApplicationQuit();
    scene_->teardown();
    scheduler_.purge();
    // After the teardown: destruction hooks may still write preferences.
    for (System* s : systems_)
        s->onShutdown(*this);
}

}  // namespace platform
