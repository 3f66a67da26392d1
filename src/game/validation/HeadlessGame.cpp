/*
 * Builds a windowless play of one level with one vehicle and takes it down again. The constructor
 * writes the choices to a preference store, hands it and the other services to the engine, then
 * starts the GamePlay scene and runs one frame. Callers then attach the autopilot and step the
 * play through frames() or engine(). The vehicle comes from VehicleController's static
 * activePlayer, not from this object.
 */
#include "game/validation/HeadlessGame.h"

#include "game/scenes/SceneRegistry.h"
#include "game/state/Keys.h"
#include "game/state/Scenes.h"
#include "game/validation/Autopilot.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

#include <unistd.h>
#include <random>

namespace game::validation {

using namespace platform;

HeadlessGame::HeadlessGame(const content::Content& content, int level, int vehicle,
                           const std::filesystem::path& dataFolder)
    : folder_(dataFolder), templates_(content.templates()) {
    // The process id plus a random number keeps parallel drives in separate folders. A folder
    // passed in is never marked as owned, so it outlives this game.
    if (folder_.empty()) {
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  fmt::format("curbside-play-{}-{}", ::getpid(), rd());
        std::filesystem::create_directories(folder_);
        ownsFolder_ = true;
    }
    services_ = std::make_unique<services::AppServices>(services::ServicesConfig{
        .dataDir = folder_, .platform = services::Platform::Linux, .seed = 1, .headless = true});
    // Nothing of a drive is kept: no file, no database.
    prefs_ = std::make_unique<store::PreferenceStore>(store::PreferenceStoreDef{.inMemory = true});
    // Written before start(), so the scene finds them when it loads.
    prefs_->setInt(keys::Level, level);
    prefs_->setInt(keys::Vehicle, vehicle);
    prefs_->setInt(keys::Expert, 0);
    prefs_->setInt(keys::Hint, 1);
    prefs_->setInt(keys::HurdleHint, 1);  // a hurdle ends the play instead of pausing it
    prefs_->setInt(keys::OnGear, 1);

    engine_ = std::make_unique<Engine>(EngineConfig{.headless = true});
    Services& s = engine_->services();
    s.provide(*services_);
    s.provide(*prefs_);
    s.provide(ui_.toasts());
    s.provide(physics_);
    s.provide(templates_);
    engine_->addSystem(physics_);
    engine_->addSystem(ui_);
    registerScenes(engine_->scenes());
    engine_->start(scenes::GamePlay);
    engine_->frame(0.0f);
}

HeadlessGame::~HeadlessGame() {
    // The engine stops before the systems and services it uses go.
    engine_->shutdown();
    // Reset here because members otherwise live until after this body, and the services must be
    // gone before their data folder is removed.
    engine_.reset();
    prefs_.reset();
    services_.reset();
    if (!ownsFolder_) return;
    std::error_code ec;
    // The error code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
}

GameObject* HeadlessGame::vehicle() const {
    if (!vehicle::VehicleController::activePlayer.alive()) return nullptr;
    return &vehicle::VehicleController::activePlayer->gameObject();
}

bool HeadlessGame::attachAutopilot() {
    GameObject* v = vehicle();
    return v && Autopilot::attach(*v);
}

void HeadlessGame::frames(int count) {
    for (int i = 0; i < count; ++i)
        engine_->frame(0.0f);
}

}  // namespace game::validation
