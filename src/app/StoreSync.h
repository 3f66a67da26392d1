// Keeps the preference store's file in step with the game: every frame's writes
// are committed at the frame's end, and the log is folded into the file where a
// pause cannot show (scene changes, shutdown).
#pragma once

#include "platform/core/System.h"
#include "platform/store/PreferenceStore.h"

namespace app {

class StoreSync : public platform::System {
public:
    explicit StoreSync(platform::store::PreferenceStore& store) : store_(store) {}
    void onFrameEnd(platform::Engine&) override { store_.flush(); }
    void onSceneLoaded(platform::Engine&, platform::Scene&) override { store_.checkpoint(); }
    void onShutdown(platform::Engine&) override { store_.checkpoint(); }

private:
    platform::store::PreferenceStore& store_;
};

}  // namespace app
