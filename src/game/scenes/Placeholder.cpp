/*
 * Moves between scenes for screens that are described by data alone. Open and PlayLevel, called by
 * name from buttons, and the back key polled in onUpdate all end in load, which passes the scene
 * name to LoadingManager. Layouts fill the public fields after construction.
 */
#include "game/scenes/Placeholder.h"

#include "game/monetisation/AdsLoader.h"
#include "game/state/Keys.h"
#include "game/state/LoadingManager.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"

namespace game {

Placeholder::Placeholder() {
    operation("Open", [this](int i) { Open(i); });
    operation("PlayLevel", [this](int level) { PlayLevel(level); });
}

void Placeholder::load(const std::string& scene) {
    if (loading) loading->setActive(true);
    if (!LoadingManager::instance.alive()) {
        platform::log::error("Placeholder: no loading screen registered");
        return;
    }
    LoadingManager::instance->LoadLevel(scene);
}

void Placeholder::Open(int index) {
    // The negative test has to precede the cast, since -1 would turn into a huge unsigned index.
    if (index < 0 || index >= static_cast<int>(targets.size())) return;
    const auto i = static_cast<std::size_t>(index);
    // placements may be shorter than targets or hold empty entries; such a target loads without an
    // ad call.
    if (i < placements.size() && !placements[i].empty() && AdsLoader::instance.alive())
        AdsLoader::instance->call(placements[i]);
    load(targets[i]);
}

void Placeholder::PlayLevel(int level) {
    // Written before the load starts, so the level number is already stored when the new scene is
    // built.
    prefs(engine()).setInt(keys::Level, level);
    load(std::string(scenes::GamePlay));
}

void Placeholder::onCreate() {
    if (!neverSleep) return;
    if (auto* app = engine().services().find<platform::services::AppServices>())
        app->setSleepTimeout(platform::services::SleepTimeout::NeverSleep);
}

void Placeholder::onUpdate() {
    if (!backTarget.empty() && input().backPressed()) load(backTarget);
}

}  // namespace game
