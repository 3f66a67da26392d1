// A headless game for tests: the engine with a real preference store in a fresh
// temporary folder, the UI system, the services, and every scene registered.
#pragma once

#include "game/content/Content.h"
#include "game/menus/MenuTemplates.h"
#include "game/play/PlayTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/AppServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace test {

// The game's own content from data/, read once for the whole test binary.
const game::content::Content& shippedContent();

struct TestWorldDef {
    std::optional<platform::services::Platform> platform = platform::services::Platform::Linux;
    bool offline = false;
    // A data folder that outlives the world (a second run of the game); empty: a fresh
    // temporary folder, removed with the world.
    std::filesystem::path folder{};
    // The game's content from data/: the level scene's templates and what the menus
    // show (prices, figures, level names, 3D scenery).
    bool content = false;
};

class TestWorld {
public:
    explicit TestWorld(TestWorldDef def = {});
    ~TestWorld();

    platform::Engine& engine() { return *engine_; }
    platform::store::PreferenceStore& prefs() { return *store_; }
    platform::services::AppServices& services() { return *services_; }
    platform::ui::UiSystem& ui() { return ui_; }
    platform::Scene& scene() { return engine_->scene(); }
    const std::filesystem::path& folder() const { return folder_; }

    // Starts with the named scene (as the first scene of a run).
    void start(std::string_view scene);
    void frames(int count);
    // Steps frames until this much real (simulated) time has passed.
    void seconds(double s);
    // Steps until the scene is the named one; false after the limit.
    bool runUntilScene(std::string_view scene, double limitSeconds = 10.0);
    // Clicks the first active, interactable button bound to the operation.
    bool press(std::string_view operation, std::optional<int> argument = std::nullopt);
    // The key goes down and up, then one frame runs.
    void key(platform::Key key);
    platform::GameObject* find(std::string_view name) { return scene().find(name); }

private:
    std::filesystem::path folder_;
    bool ownsFolder_ = true;
    std::unique_ptr<platform::services::AppServices> services_;
    std::unique_ptr<platform::store::PreferenceStore> store_;
    platform::ui::UiSystem ui_{false};
    game::PlayTemplates templates_;
    game::MenuTemplates menus_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace test
