/*
 * Turns the state of three ad slots into event texts. A load call requests a slot with a due time
 * from the hub, tick() settles it against the current fill, and a show call presents a ready ad as
 * a card, then takes it from its slot. Texts go through send() into the hub's queue and reach the
 * receiver object in deliver(). The two full-screen ads can only be requested after start().
 */
#include "platform/ads/SimulatedExchangeSdk.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"

namespace platform::ads {

SimulatedExchangeSdk::SimulatedExchangeSdk(SimulatedAds& hub) : hub_(hub) {
}

SimulatedExchangeSdk::~SimulatedExchangeSdk() = default;

// Keeps only whether a key was given; start() warns without one but starts all the same.
void SimulatedExchangeSdk::setSdkKey(std::string_view key) {
    keySet_ = !key.empty();
}

void SimulatedExchangeSdk::start() {
    if (!keySet_) log::warn("ExchangeNetwork (simulated): started without an SDK key");
    started_ = true;
}

void SimulatedExchangeSdk::setEventReceiver(std::string_view objectName) {
    receiver_ = objectName;
}

void SimulatedExchangeSdk::setRewardedVideoUserName(std::string_view) {
}

void SimulatedExchangeSdk::preloadInterstitial() {
    if (!started_) {
        send("INTERSTITIALLOADFAILED|Not started");
        return;
    }
    interstitial_.request(hub_.loadDue());
}

bool SimulatedExchangeSdk::hasPreloadedInterstitial() {
    return interstitial_.ready();
}

void SimulatedExchangeSdk::showInterstitial() {
    if (!interstitial_.ready()) {
        send("INTERSTITIALSHOWFAILED|No ad loaded");
        return;
    }
    // The hub refuses the card while another ad is up, so the ad is taken from its slot only after
    // present() succeeds; a refused one stays loaded for another try. The callback holds this
    // object, which must still exist when the card closes.
    const bool shown =
        hub_.present(AdCardDef{.network = Network::Exchange,
                               .format = "Interstitial",
                               .seconds = hub_.def().interstitialSeconds},
                     AdCardEvents{.closed = [this](bool) { send("INTERSTITIALCLOSED"); }});
    if (!shown) {
        send("INTERSTITIALSHOWFAILED|Another ad is on screen");
        return;
    }
    interstitial_.take();
    send("INTERSTITIALSHOWN");
}

void SimulatedExchangeSdk::loadRewardedVideo() {
    if (!started_) {
        send("REWARDEDVIDEOLOADFAILED|Not started");
        return;
    }
    rewarded_.request(hub_.loadDue());
}

bool SimulatedExchangeSdk::isRewardedVideoReady() {
    return rewarded_.ready();
}

void SimulatedExchangeSdk::showRewardedVideo() {
    if (!rewarded_.ready()) {
        send("REWARDEDVIDEOSHOWFAILED|No ad loaded");
        return;
    }
    const bool shown =
        hub_.present(AdCardDef{.network = Network::Exchange,
                               .format = "Rewarded video",
                               .seconds = hub_.def().rewardedSeconds,
                               .rewarded = true,
                               .skippable = true},
                     AdCardEvents{.watched = [this] { send("REWARDAPPROVEDINFO|10|coins"); },
                                  .closed = [this](bool) { send("REWARDEDVIDEOCLOSED"); }});
    if (!shown) {
        send("REWARDEDVIDEOSHOWFAILED|Another ad is on screen");
        return;
    }
    rewarded_.take();
    send("REWARDEDVIDEOSTARTED");
}

// The strip is made on first use and moved on each call. With no ad loaded yet, tick() makes it
// visible once the load succeeds.
void SimulatedExchangeSdk::showBanner(AdPosition position) {
    if (!banner_) banner_ = std::make_unique<BannerStrip>(hub_.engine(), Network::Exchange);
    banner_->setPosition(position);
    if (bannerSlot_.ready())
        banner_->setVisible(true);
    else
        bannerSlot_.request(hub_.loadDue());
}

void SimulatedExchangeSdk::tick(double now) {
    const bool fill = hub_.fill(Network::Exchange);
    if (auto loaded = interstitial_.settle(now, fill))
        send(*loaded ? "INTERSTITIALLOADED" : "INTERSTITIALLOADFAILED|No fill");
    if (auto loaded = rewarded_.settle(now, fill))
        send(*loaded ? "REWARDEDVIDEOLOADED" : "REWARDEDVIDEOLOADFAILED|No fill");
    // A failed banner load sends no text, unlike the other two.
    if (auto loaded = bannerSlot_.settle(now, fill); loaded && *loaded && banner_)
        banner_->setVisible(true);
}

void SimulatedExchangeSdk::fillChanged(bool fill) {
    const double now = hub_.now();
    // Losing fill drops the two full-screen ads but not the banner, so a banner still loaded when
    // fill returns is left as it is and not requested again.
    if (!fill) {
        interstitial_.clear();
        rewarded_.clear();
        return;
    }
    if (interstitial_.wanted()) interstitial_.request(now);
    if (rewarded_.wanted()) rewarded_.request(now);
    if (bannerSlot_.wanted() && !bannerSlot_.ready()) bannerSlot_.request(now);
}

void SimulatedExchangeSdk::send(std::string text) {
    hub_.post([this, text = std::move(text)] { deliver(text); });
}

// The receiver is looked up by name on delivery, so a text queued before a scene change goes to
// the object of that name in the new scene. Each living listener on it gets the text.
void SimulatedExchangeSdk::deliver(const std::string& text) {
    GameObject* receiver = receiver_.empty() ? nullptr : hub_.engine().scene().find(receiver_);
    bool taken = false;
    if (receiver) {
        for (const auto& c : receiver->components()) {
            auto* listener = dynamic_cast<ExchangeEventListener*>(c.get());
            if (!listener || !c->alive()) continue;
            // Set before the call, so the warning below means that no listener was found, not that
            // one failed.
            taken = true;
            guarded("ExchangeNetwork: the receiver of an event text",
                    [&] { listener->onExchangeEventReceived(text); });
        }
    }
    if (!taken)
        log::warn("ExchangeNetwork (simulated): no object named '{}' takes event texts", receiver_);
}

}  // namespace platform::ads
