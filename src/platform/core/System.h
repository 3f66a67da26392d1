// An engine system: a part of the platform (physics, UI, drawing, audio, the
// store flush) that the main loop calls at fixed points of every frame. Systems
// are called in the order they were added. The engine does not own them; a system
// destroyed first leaves the engine on its own, so neither ever calls the other
// once gone.
#pragma once

namespace platform {

class Engine;
class Scene;

class System {
public:
    System() = default;
    virtual ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    // Input phase: poll the window's events into Input.
    virtual void onInput(Engine&) {}
    // After the components' physics hooks of one fixed step: simulate the step
    // and deliver its contacts.
    virtual void onPhysicsStep(Engine&, float /*dt*/) {}
    // After the late-frame hooks: lay out the UI, hit-test and deliver clicks.
    virtual void onUi(Engine&) {}
    // Draw the frame (windowed runs only).
    virtual void onDraw(Engine&) {}
    // Last thing of the frame, before deferred destruction and scene changes.
    virtual void onFrameEnd(Engine&) {}
    // Around a scene replacement.
    virtual void onSceneUnloading(Engine&, Scene&) {}
    virtual void onSceneLoaded(Engine&, Scene&) {}
    // The engine is stopping (after the quit hooks and the scene's teardown).
    virtual void onShutdown(Engine&) {}

private:
    friend class Engine;
    Engine* engine_ = nullptr;  // the engine it was added to, while both live
};

}  // namespace platform
