// Keeps the preference store's file in step with the game, and tells the player,
// once, when it cannot:
// - every frame's writes are committed at the frame's end;
// - at scene changes the checkpointer is asked to fold the log into the file (on
//   its own thread: the scene-load frame does not wait for it);
// - a damaged store that was moved aside, progress that cannot be saved right now,
//   and changes left unsaved at quit each get a notice on screen;
// - a store held by another process at start keeps the game on the splash for a
//   few seconds; if it is still held, the game says so on screen and on standard
//   error and quits with exit code 1, having written nothing.
#pragma once

#include "platform/core/System.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace platform::store {
class PreferenceStore;
}
namespace platform::ui {
class Toasts;
}

namespace app {

class StoreSync : public platform::System {
public:
    // How long a store held by another process is waited for (wall-clock time: the
    // other process lives in the real world, also in headless runs).
    static constexpr std::chrono::milliseconds kHeldWait{5000};
    // How long the held message stays up before the game quits (the engine's real
    // clock), and how long the other notices stay.
    static constexpr float kHeldMessageSeconds = 4.0f;
    static constexpr float kNoticeSeconds = 6.0f;
    static constexpr float kQuitNoticeSeconds = 3.0f;

    StoreSync(platform::store::PreferenceStore& store, platform::ui::Toasts& toasts);

    void onFrameEnd(platform::Engine& engine) override;
    void onSceneLoaded(platform::Engine& engine, platform::Scene& scene) override;
    void onShutdown(platform::Engine& engine) override;

    // At quit, after the last frame: a flush; when changes are still unsaved, the
    // player is told (on screen and standard error) and true is returned, so that the
    // caller can keep the notice up for kQuitNoticeSeconds while later flushes retry.
    bool tellUnsavedAtQuit();

private:
    void watchHeld(platform::Engine& engine);
    void tell();

    platform::store::PreferenceStore& store_;
    platform::ui::Toasts& toasts_;
    std::chrono::steady_clock::time_point started_;
    std::optional<double> quitAt_;  // real seconds at which the held message ends the game
    std::size_t movedAsideTold_ = 0;
    bool cannotSaveTold_ = false;
    bool savingAgainTold_ = false;
};

}  // namespace app
