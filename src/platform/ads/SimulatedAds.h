// The four ad networks as simulated on the desktop, where no real SDK runs.
//
// Each network implements its SDK interface: ads "load" loadSeconds of real
// time after they are asked for, and the load succeeds while the network has
// fill (setFill; on by default). A shown ad is an AdOverlay card; one at a
// time, a second show while one is on screen fails. Banners are BannerStrips.
//
// As an engine system it is the networks' message pump: in the input phase of
// every frame it delivers, on the main thread, every SDK event that became due
// (finished loads, what a card reported), in order. Add it after every system
// that feeds Input: while a card shows it keeps keys and gamepad from the game
// (InputCapture). It must outlive the engine's shutdown like every system.
#pragma once

#include "platform/ads/AdOverlay.h"
#include "platform/ads/InputCapture.h"
#include "platform/ads/Network.h"
#include "platform/core/System.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Services;
}

namespace platform::ads {

class DisplaySdk;
class ExchangeSdk;
class MediationAgent;
class VideoSdk;
class SimulatedDisplaySdk;
class SimulatedExchangeSdk;
class SimulatedMediationAgent;
class SimulatedVideoSdk;

struct SimulatedAdsDef {
    float loadSeconds = 1.0f;          // from a load request to its answer
    float interstitialSeconds = 5.0f;  // before an interstitial can be closed
    float rewardedSeconds = 10.0f;     // length of a rewarded video
    float videoSeconds = 6.0f;         // length of the skippable "video" zone ad
    float videoStartSeconds = 0.5f;    // the video network's start-up
    // Per network, in the order of kNetworks.
    std::array<bool, 4> fill{true, true, true, true};
};

class SimulatedAds : public System {
public:
    SimulatedAds(Engine& engine, SimulatedAdsDef def = {});
    ~SimulatedAds() override;
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    MediationAgent& mediation();
    DisplaySdk& display();
    ExchangeSdk& exchange();
    VideoSdk& video();
    // Provides the four SDK interfaces, where the game's adapters look for them.
    void provideTo(Services& services);

    // Fill off: loads fail ("No fill") and what was loaded is dropped. Fill on:
    // every ad asked for that is not there loads again at once.
    void setFill(Network network, bool fill);
    bool fill(Network network) const;

    // The card on screen, if any.
    AdOverlay* overlay() const;
    bool showing() const { return overlay() != nullptr; }

    const SimulatedAdsDef& def() const { return def_; }
    Engine& engine() { return engine_; }

    // --- For the simulated networks.
    double now() const;
    double loadDue() const { return now() + def_.loadSeconds; }
    // Delivered in the next input phase.
    void post(std::function<void()> event);
    // Shows a card; false (nothing shown) while another one is on screen.
    bool present(AdCardDef def, AdCardEvents events);

    void onInput(Engine& engine) override;
    void onShutdown(Engine& engine) override;

private:
    Engine& engine_;
    SimulatedAdsDef def_;
    std::unique_ptr<SimulatedMediationAgent> mediation_;
    std::unique_ptr<SimulatedDisplaySdk> display_;
    std::unique_ptr<SimulatedExchangeSdk> exchange_;
    std::unique_ptr<SimulatedVideoSdk> video_;
    std::vector<std::function<void()>> events_;
    std::weak_ptr<AdOverlay> overlay_;
    InputCapture capture_;
    bool shutDown_ = false;
};

}  // namespace platform::ads
