/*
 * Builds a headless game around the ads object and takes it down again. The constructor registers
 * the fakes or the simulated networks as services, sets what the fakes report, and only then loads
 * the scene, because the adapters look up their SDKs and start as the scene comes up. Tests then
 * change the fakes directly, or through allReady(), and read the results from the journal, the log
 * and the preferences.
 */
#include "game/monetisation/AdsWorld.h"

#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsObject.h"
#include "game/monetisation/VideoAdsAdapter.h"
#include "platform/core/Log.h"

#include <fstream>
#include <random>

namespace test {

using namespace platform;

AdsWorld::AdsWorld(AdsWorldDef def) {
    log::clearHistory();

    world_ =
        std::make_unique<TestWorld>(TestWorldDef{.platform = def.platform, .offline = def.offline});
    Services& services = world_->engine().services();
    // The cache file must be on disk before start() is called on the remote configuration. The
    // random suffix keeps separate runs from sharing a folder.
    if (def.adsStatus) {
        std::random_device rd;
        remoteFolder_ =
            std::filesystem::temp_directory_path() / ("curbside-remote-" + std::to_string(rd()));
        std::filesystem::create_directories(remoteFolder_);
        std::ofstream(remoteFolder_ / std::string(services::RemoteConfig::cacheFileName))
            << (*def.adsStatus ? R"({"AdsStatus": true})" : R"({"AdsStatus": false})");
        http_ = std::make_unique<net::HttpClient>();
        remote_ = std::make_unique<services::RemoteConfig>(*http_, remoteFolder_, "");
        remote_->start();
        services.provide(*remote_);
    }
    if (def.simulated) {
        sim_ = std::make_unique<ads::SimulatedAds>(world_->engine(), def.simulation);
        sim_->provideTo(services);
        world_->engine().addSystem(*sim_);
    } else {
        services.provide<ads::MediationAgent>(mediation);
        services.provide<ads::DisplaySdk>(display);
        services.provide<ads::ExchangeSdk>(exchange);
        services.provide<ads::VideoSdk>(video);
    }
    // Set before the scene starts, since the video adapter reads both while starting.
    video.supported = def.videoSupported;
    video.initialized = def.videoInitialized;
    auto& scenes = world_->engine().scenes();
    scenes.add(SceneDef{"AdsScene",
                        [gameId = def.videoGameId](Scene& s) {
                            auto ads = game::buildAdsObject(s);
                            if (gameId) ads->get<game::AdIds>()->VideoGameId = *gameId;
                        },
                        {}});
    scenes.add(SceneDef{"Elsewhere", [](Scene& s) { s.create("nothing"); }, {}});
    scenes.add(SceneDef{"AdsAgain", [](Scene& s) { game::buildAdsObject(s); }, {}});
    world_->start("AdsScene");
    world_->frames(1);
}

AdsWorld::~AdsWorld() {
    // The engine stops before the systems and services it uses go.
    world_->engine().shutdown();
    world_.reset();
    sim_.reset();
    remote_.reset();
    http_.reset();
    if (!remoteFolder_.empty()) {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(remoteFolder_, ec);
    }
}

game::AdsLoader& AdsWorld::loader() {
    return *game::AdsLoader::instance;
}

void AdsWorld::allReady() {
    mediation.interstitialReady = mediation.rewardedAvailable = true;
    display.interstitialLoaded = display.rewardedLoaded = true;
    exchange.interstitialReady = exchange.rewardedReady = true;
    video.readyZones = {"video", "rewardedVideo"};
}

}  // namespace test
