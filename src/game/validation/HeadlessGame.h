// The game's GamePlay scene on a headless engine, for driving one level with one
// vehicle outside the app: the validator, tests and tools. A throwaway in-memory store
// is set up for the play (level, vehicle, hints already seen, beginner expertise), and
// nothing of the drive is written anywhere.
#pragma once

#include "game/content/Content.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/AppServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

#include <filesystem>
#include <memory>

namespace game::validation {

class HeadlessGame {
public:
    // level 1..30, vehicle 0..8. The scene is loaded and one frame has run. dataFolder:
    // an existing folder to report as the data folder (many drives share one); empty:
    // a fresh one of its own, removed again with the game.
    HeadlessGame(const content::Content& content, int level, int vehicle,
                 const std::filesystem::path& dataFolder = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    platform::Engine& engine() { return *engine_; }
    platform::store::PreferenceStore& prefs() { return *prefs_; }
    // The player's vehicle, null if there is none.
    platform::GameObject* vehicle() const;
    bool attachAutopilot();
    void frames(int count);

private:
    std::filesystem::path folder_;
    bool ownsFolder_ = false;
    std::unique_ptr<platform::services::AppServices> services_;
    std::unique_ptr<platform::store::PreferenceStore> prefs_;
    platform::physics::PhysicsSystem physics_;
    platform::ui::UiSystem ui_{false};
    PlayTemplates templates_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace game::validation
