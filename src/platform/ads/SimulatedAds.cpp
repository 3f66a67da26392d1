/*
 * Runs the four simulated networks from one per-frame pump and owns what they share: the fill
 * flags, the event queue and the single card on screen. Each onInput() ticks the networks,
 * delivers the queued events, then takes or returns the game's input. Networks reach back through
 * post() and present(), so what a card reports arrives from the pump and not from inside the
 * card's own callback.
 */
#include "platform/ads/SimulatedAds.h"

#include "platform/ads/SimulatedDisplaySdk.h"
#include "platform/ads/SimulatedExchangeSdk.h"
#include "platform/ads/SimulatedMediationAgent.h"
#include "platform/ads/SimulatedVideoSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"

#include <utility>

namespace platform::ads {

namespace {
std::size_t indexOf(Network network) {
    return static_cast<std::size_t>(network);
}
}  // namespace

// The networks receive this object before events_ and overlay_ are constructed, so their
// constructors may keep the reference but must not post or present.
SimulatedAds::SimulatedAds(Engine& engine, SimulatedAdsDef def)
    : engine_(engine),
      def_(def),
      mediation_(std::make_unique<SimulatedMediationAgent>(*this)),
      display_(std::make_unique<SimulatedDisplaySdk>(*this)),
      exchange_(std::make_unique<SimulatedExchangeSdk>(*this)),
      video_(std::make_unique<SimulatedVideoSdk>(*this)) {
}

SimulatedAds::~SimulatedAds() {
    // A card still up must not call back into what is going away.
    if (auto overlay = overlay_.lock()) overlay->detach();
    events_.clear();
}

MediationAgent& SimulatedAds::mediation() {
    return *mediation_;
}
DisplaySdk& SimulatedAds::display() {
    return *display_;
}
ExchangeSdk& SimulatedAds::exchange() {
    return *exchange_;
}
VideoSdk& SimulatedAds::video() {
    return *video_;
}

void SimulatedAds::provideTo(Services& services) {
    services.provide<MediationAgent>(*mediation_);
    services.provide<DisplaySdk>(*display_);
    services.provide<ExchangeSdk>(*exchange_);
    services.provide<VideoSdk>(*video_);
}

void SimulatedAds::setFill(Network network, bool fill) {
    if (def_.fill[indexOf(network)] == fill) return;
    // Stored before the network is told, so fill() already gives the new value inside
    // fillChanged().
    def_.fill[indexOf(network)] = fill;
    log::info("Ads: {} fill {}", networkName(network), fill ? "on" : "off");
    switch (network) {
        case Network::Mediation:
            mediation_->fillChanged(fill);
            break;
        case Network::Display:
            display_->fillChanged(fill);
            break;
        case Network::Exchange:
            exchange_->fillChanged(fill);
            break;
        case Network::Video:
            video_->fillChanged(fill);
            break;
    }
}

bool SimulatedAds::fill(Network network) const {
    return def_.fill[indexOf(network)];
}

AdOverlay* SimulatedAds::overlay() const {
    auto overlay = overlay_.lock();
    // A closed card counts as gone even if its object is still alive, which lets the next ad be
    // presented.
    return overlay && overlay->alive() && !overlay->closed() ? overlay.get() : nullptr;
}

double SimulatedAds::now() const {
    return engine_.time().realtime;
}

void SimulatedAds::post(std::function<void()> event) {
    if (shutDown_) return;
    events_.push_back(std::move(event));
}

bool SimulatedAds::present(AdCardDef def, AdCardEvents events) {
    if (shutDown_ || showing()) return false;
    log::info("Ads: showing a {} {}", networkName(def.network), def.format);
    overlay_ = AdOverlay::open(engine_.scene(), std::move(def), std::move(events));
    return true;
}

void SimulatedAds::onInput(Engine& engine) {
    const double t = now();
    mediation_->tick(t);
    display_->tick(t);
    exchange_->tick(t);
    video_->tick(t);
    // Events posted while these run wait for the next frame.
    auto due = std::exchange(events_, {});
    for (auto& event : due) {
        guarded("Ads: an SDK event", event);
    }
    // Asked after delivery, because a handler may just have opened or an event ended a card; a new
    // card captures input from this very frame.
    if (showing())
        capture_.hold(engine.input());
    else
        capture_.release();
}

void SimulatedAds::onShutdown(Engine&) {
    // From here on post() and present() refuse, so a late report queues nothing.
    shutDown_ = true;
    events_.clear();
}

}  // namespace platform::ads
