// What every screen around the level does the same way: ask for an ad
// placement, change scene through the loading screen, set its sound volumes,
// reach the application's services.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <string_view>

namespace platform {
class Engine;
}
namespace platform::services {
class AppServices;
}

namespace game {
class AdsLoader;
}

namespace game::screens {

// Runs an AdsLoader placement (MainMenu_Ads, HideBanner…) when the ads object
// is there; an error line names the caller when it is not.
void placement(void (AdsLoader::*op)(), std::string_view caller);

// Shows the screen's loading overlay, then asks the registered loading screen
// for the scene (the order every player-started scene change keeps).
void load(const std::shared_ptr<platform::GameObject>& overlay, std::string_view scene,
          std::string_view caller);

// The stored volumes onto the click and music sources ("ClickChange",
// "MusicChange"), as the garage and the level selection do.
void applyVolumes(platform::Engine& engine, platform::audio::AudioSource* click,
                  platform::audio::AudioSource* music);
// The main menu and the result screen: the stored volumes once the settings
// panel has been opened ("Sound" = 1); before that the first-run volumes 0.5 are
// written (music first) and the sources keep the layout's volumes.
void applyVolumesOnceSet(platform::Engine& engine, platform::audio::AudioSource* click,
                         platform::audio::AudioSource* music);

// The application's services; null (with an error line) in a world without them.
platform::services::AppServices* app(platform::Engine& engine, std::string_view caller);

// Keeps the screen from dimming while this screen shows (the garage, the level
// selection, the result).
void keepAwake(platform::Engine& engine, std::string_view caller);

// The store page of this application: "market://details?id=" and the package id.
std::string rateAddress();

}  // namespace game::screens
