// A headless game with the ads object built from the real adapters, over fake
// SDKs (or, with simulated = true, over the simulated networks). The scene
// "AdsScene" holds the ads object; "Elsewhere" holds nothing; "AdsAgain"
// builds a second ads object.
#pragma once

#include "TestWorld.h"
#include "game/monetisation/FakeAdSdks.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/net/HttpClient.h"
#include "platform/services/RemoteConfig.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace game {
class AdsLoader;
}

namespace test {

struct AdsWorldDef {
    platform::services::Platform platform = platform::services::Platform::Android;
    bool offline = false;
    // A remote "AdsStatus"; none: the default (true).
    std::optional<bool> adsStatus{};
    // Overrides the build's video game id.
    std::optional<std::string> videoGameId{};
    bool videoSupported = true;
    bool videoInitialized = false;
    bool simulated = false;
    platform::ads::SimulatedAdsDef simulation{};
};

class AdsWorld {
public:
    explicit AdsWorld(AdsWorldDef def = {});
    ~AdsWorld();

    AdJournal journal;
    FakeMediationAgent mediation{journal};
    FakeDisplaySdk display{journal};
    FakeExchangeSdk exchange{journal};
    FakeVideoSdk video{journal};

    TestWorld& world() { return *world_; }
    platform::Engine& engine() { return world_->engine(); }
    platform::store::PreferenceStore& prefs() { return world_->prefs(); }
    platform::ads::SimulatedAds& sim() { return *sim_; }
    game::AdsLoader& loader();

    void frames(int n) { world_->frames(n); }
    void seconds(double s) { world_->seconds(s); }
    int coins() { return prefs().getInt("TotalEarning", 0); }
    // Every network ready, for rotation checks.
    void allReady();

private:
    std::filesystem::path remoteFolder_;
    std::unique_ptr<platform::net::HttpClient> http_;
    std::unique_ptr<platform::services::RemoteConfig> remote_;
    std::unique_ptr<TestWorld> world_;
    std::unique_ptr<platform::ads::SimulatedAds> sim_;
};

}  // namespace test
