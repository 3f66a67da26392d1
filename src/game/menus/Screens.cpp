/*
 * Holds the helpers the menu screens share, as free functions without state of their own. Each
 * looks up the registered instance, service or stored preferences at the moment of the call, and a
 * missing ads object, loading screen or service set ends in an error line that names the caller.
 */
#include "game/menus/Screens.h"

#include "game/monetisation/AdsLoader.h"
#include "game/state/Keys.h"
#include "game/state/LoadingManager.h"
#include "game/state/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"

#include <string>

namespace game::screens {

using namespace platform;

void placement(void (AdsLoader::*op)(), std::string_view caller) {
    if (!AdsLoader::instance.alive()) {
        log::error("{}: no AdsLoader registered; no ad placement", caller);
        return;
    }
    (AdsLoader::instance.get()->*op)();
}

void load(const std::shared_ptr<GameObject>& overlay, std::string_view scene,
          std::string_view caller) {
    if (overlay) overlay->setActive(true);
    if (!LoadingManager::instance.alive()) {
        log::error("{}: no loading screen registered; cannot load '{}'", caller, scene);
        return;
    }
    LoadingManager::instance->LoadLevel(std::string(scene));
}

void applyVolumes(Engine& engine, audio::AudioSource* click, audio::AudioSource* music) {
    auto& store = prefs(engine);
    // A volume that was never stored reads as 0, which mutes the source.
    if (click) click->setVolume(store.getFloat(keys::ClickChange, 0.0f));
    if (music) music->setVolume(store.getFloat(keys::MusicChange, 0.0f));
}

void applyVolumesOnceSet(Engine& engine, audio::AudioSource* click, audio::AudioSource* music) {
    auto& store = prefs(engine);
    // Until "Sound" is 1, every call writes 0.5 over both stored volumes; the sources themselves
    // are left alone.
    if (store.getInt(keys::Sound, 0) == 1) {
        applyVolumes(engine, click, music);
        return;
    }
    store.setFloat(keys::MusicChange, 0.5f);
    store.setFloat(keys::ClickChange, 0.5f);
}

services::AppServices* app(Engine& engine, std::string_view caller) {
    auto* services = engine.services().find<services::AppServices>();
    if (!services) log::error("{}: no application services", caller);
    return services;
}

void keepAwake(Engine& engine, std::string_view caller) {
    // app() has already logged the absence, so null needs no second message here.
    if (auto* services = app(engine, caller))
        services->setSleepTimeout(services::SleepTimeout::NeverSleep);
}

std::string rateAddress() {
    return "market://details?id=" + std::string(services::AppServices::packageId());
}

}  // namespace game::screens
