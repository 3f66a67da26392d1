// The level scene: the camera, the HUD record, the level controller (which builds
// the chosen level and vehicle) and the panels of GamePlayPanels.h.
#include "game/play/FollowCamera.h"
#include "game/play/GameManager.h"
#include "game/play/PlayTemplates.h"
#include "game/play/UIManager.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneLighting.h"

namespace game::layouts {

using namespace platform;

namespace {

// Returns the follow component rather than the object: gamePlay() hands it to the builders that
// need it and reaches mainCam through it.
std::shared_ptr<FollowCamera> camera(Scene& scene) {
    scene.create("lighting")->add<render::SceneLighting>();
    auto mainCam = scene.create("mainCam");
    mainCam->add<render::Camera>(render::CameraDef{.fovY = 58, .nearClip = 0.1f, .farClip = 250});
    auto follow = mainCam->add<FollowCamera>();
    follow->distance = 7.0f;
    follow->height = 3.4f;
    follow->rotationDamping = 3.0f;
    follow->heightDamping = 2.5f;
    return follow;
}

// After the record, before anything that starts on the vehicle.
std::shared_ptr<GameManager> levelController(
    Scene& scene, UIManager& hud, std::vector<std::shared_ptr<audio::AudioSource>> effects) {
    auto managerObject = scene.create("gameManager");
    auto manager = managerObject->add<GameManager>();
    // With no PlayTemplates among the services, both spawn lists stay as GameManager created them.
    if (const auto* templates = scene.engine().services().find<PlayTemplates>()) {
        manager->levelSpawn = templates->levels;
        manager->vehiclesSpawn = templates->vehicles;
    }
    manager->Music = managerObject->add<audio::AudioSource>(audio::AudioSourceDef{
        .sound = audio::Sound::Music, .loop = true, .playOnActivate = true, .volume = 0.5f});
    manager->Sound = managerObject->add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::Click, .volume = 0.5f});
    manager->effects = std::move(effects);
    // The pause menu's Music slider takes its starting volume from this source, so this must be
    // set before the pause panel is built.
    hud.musicSource = manager->Music;
    return manager;
}

}  // namespace

void gamePlay(Scene& scene) {
    auto follow = camera(scene);
    auto canvas = kit::canvas(scene, "hud");
    // The record first: the level controller's creation reads it.
    auto hud = scene.create("uiManager")->add<UIManager>();
    // Set before the panels: the view distance slider looks up the camera through this field and
    // starts at its far clip, 250 here.
    hud->mainCam = follow->gameObject().shared_from_this();

    gameplay::Parts parts{scene, canvas, *hud};
    gameplay::buildDrivingControls(parts);
    gameplay::buildHud(parts, *follow);
    gameplay::buildDrivingAids(parts, *follow);
    gameplay::buildEndBanners(parts);
    // Passes a copy of parts.effects as it is now, so a builder that adds a sound to the list has
    // to run before this line. The hint panels wait for the manager itself, the pause panel for
    // the music source it puts in the record.
    auto manager = levelController(scene, *hud, parts.effects);
    gameplay::buildHintPanels(parts, *manager);
    gameplay::buildPausePanel(parts);
    hud->loading = kit::loadingScreen(scene, canvas.get(), false).root;
    kit::clickSounds(scene, *manager->Sound);
}

}  // namespace game::layouts
