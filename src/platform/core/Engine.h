// The main loop. One frame, in this order:
//
//   1. clocks advance (game time by the frame time × time scale)
//   2. input: the systems' input phase feeds Input, which then latches this
//      frame's presses and releases
//   3. start hooks still due
//   4. physics: fixed steps of 0.02 s of game time while the accumulated game time
//      allows (none while the time scale is 0, at most 5 a frame): the
//      components' physics hooks, then the systems simulate and deliver contacts
//   5. start hooks still due, per-frame hooks
//   6. delayed calls, then routines
//   7. late-frame hooks
//   8. UI (layout, hit testing, clicks), then drawing
//   9. frame end: systems (the store flush), deferred destruction, and the scene
//      change requested during the frame, if any
//
// Headless runs advance both clocks by 1/60 s per frame.
#pragma once

#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class System;

struct EngineConfig {
    bool headless = false;
    // Stop with exit code 3 once this much real (simulated) time has passed; 0: never.
    double maxSeconds = 0.0;
};

class Engine {
public:
    static constexpr float kHeadlessFrame = 1.0f / 60.0f;
    static constexpr int kMaxPhysicsStepsPerFrame = 5;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneLoader& scenes() { return loader_; }
    Services& services() { return services_; }
    Scene& scene() { return *scene_; }

    void setTimeScale(float scale);
    // Whether this frame's physics phase will run at least one fixed step, asked before
    // it (by the systems' input phase): the same test the phase itself makes.
    bool physicsStepDue() const;

    // Systems are not owned. A system goes out of the frame when it is destroyed.
    void addSystem(System& system);
    void removeSystem(System& system);

    // Loads the first scene at once (before the first frame).
    void start(std::string_view firstScene);
    // One frame; realDelta is ignored in headless runs.
    void frame(float realDelta);
    // The engine's own loop for windowed runs.
    int run();

    // Asks the loop to stop after this frame.
    void quit(int exitCode = 0);
    bool quitting() const { return quitting_; }
    int exitCode() const { return exitCode_; }

    // The window lost (true) or regained (false) focus.
    void applicationPause(bool paused);
    // Quit hooks, then the scene's teardown, then the systems' shutdown. Idempotent;
    // the destructor calls it.
    void shutdown();

    std::uint64_t sceneLoads() const { return sceneLoads_; }

private:
    void advanceClocks(float realDelta);
    void physics();
    double physicsAccumulated() const;
    void endOfFrame();
    void replaceScene(const SceneDef& def, std::shared_ptr<const void> data);

    EngineConfig config_;
    Time time_;
    Input input_;
    Scheduler scheduler_;
    SceneLoader loader_;
    Services services_;
    std::vector<System*> systems_;
    std::unique_ptr<Scene> scene_;
    double physicsAccumulator_ = 0.0;
    bool quitting_ = false;
    bool shutDown_ = false;
    int exitCode_ = 0;
    std::uint64_t sceneLoads_ = 0;
};

}  // namespace platform
