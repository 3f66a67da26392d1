/*
 * Simulates the display network's three kinds of ad, each pairing an AdSlot that tracks its load
 * with the way it is shown. A load only records a due time; the hub's tick() later settles it and
 * emits the answer directly. Showing goes through the hub's card, whose reports are posted and
 * emitted from its event queue, while banners switch a strip of their own. The SDK owns the
 * rewarded video but holds interstitials and banners weakly, so those last only as long as someone
 * else keeps them.
 */
#include "platform/ads/SimulatedDisplaySdk.h"

#include "platform/ads/AdSlot.h"
#include "platform/ads/BannerStrip.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Log.h"

namespace platform::ads {

namespace {
constexpr const char* kNoFill = "No fill";

// Answers an ad's due load through its own events.
template <class Ad>
void answerLoad(Ad& ad, AdSlot& slot, double now, bool fill) {
    // The outer test asks whether an answer is due at all, the inner one whether the load
    // succeeded. The fill passed in is the one at answer time, not the one when load() was called.
    if (auto loaded = slot.settle(now, fill)) {
        if (*loaded)
            ad.loaded.emit();
        else
            ad.failedToLoad.emit(kNoFill);
    }
}
}  // namespace

// Must be owned by a shared_ptr, as createInterstitial() arranges: without one weak_from_this() is
// empty and the opening and closed events would be dropped silently.
class SimulatedInterstitial : public InterstitialAd,
                              public std::enable_shared_from_this<SimulatedInterstitial> {
public:
    explicit SimulatedInterstitial(SimulatedAds& hub) : hub_(hub) {}

    // With the default loadSeconds of 1.0, a load at time 12.0 gets 13.0 as its due time.
    void load(const AdRequest&) override { slot_.request(hub_.loadDue()); }
    bool isLoaded() const override { return slot_.ready(); }
    void destroy() override { slot_.clear(); }
    void show() override {
        if (!slot_.ready()) {
            log::warn("DisplayNetwork (simulated): interstitial shown with nothing loaded");
            return;
        }
        // The game may release the ad while its card is up, so the callbacks hold it weakly and
        // capture the hub separately instead of reaching it through the ad.
        std::weak_ptr<SimulatedInterstitial> self = weak_from_this();
        const bool shown = hub_.present(AdCardDef{.network = Network::Display,
                                                  .format = "Interstitial",
                                                  .seconds = hub_.def().interstitialSeconds},
                                        AdCardEvents{.closed = [&hub = hub_, self](bool) {
                                            hub.post([self] {
                                                if (auto me = self.lock()) me->closed.emit();
                                            });
                                        }});
        if (!shown) {
            log::warn(
                "DisplayNetwork (simulated): interstitial not shown, another ad is on screen");
            return;
        }
        // Taken only once the card is accepted, so a show refused because of another ad leaves the
        // slot untouched for a later try.
        slot_.take();
        hub_.post([self] {
            if (auto me = self.lock()) me->opening.emit();
        });
    }

    void tick(double now) { answerLoad(*this, slot_, now, hub_.fill(Network::Display)); }
    // Passes the current time rather than loadDue(), so returning fill adds no load delay.
    void fillChanged(bool fill) { slot_.refill(fill, hub_.now()); }

private:
    SimulatedAds& hub_;
    AdSlot slot_;
};

// Callbacks may capture plain this because the SDK owns the one instance for its whole life, and
// the hub detaches the card and clears its queue before the SDK is destroyed.
class SimulatedRewardBasedVideo : public RewardBasedVideoAd {
public:
    explicit SimulatedRewardBasedVideo(SimulatedAds& hub) : hub_(hub) {}

    void load(const AdRequest&, std::string_view) override { slot_.request(hub_.loadDue()); }
    bool isLoaded() const override { return slot_.ready(); }
    void show() override {
        if (!slot_.ready()) {
            log::warn("DisplayNetwork (simulated): rewarded video shown with nothing loaded");
            return;
        }
        const bool shown = hub_.present(
            AdCardDef{.network = Network::Display,
                      .format = "Rewarded video",
                      .seconds = hub_.def().rewardedSeconds,
                      .rewarded = true,
                      .skippable = true},
            AdCardEvents{
                .watched = [this] { hub_.post([this] {
                                        // The reward hangs on watched alone; closed ignores its
                                        // flag, so a close says nothing about a reward. The amount
                                        // is fixed, as load() ignores the ad unit id.
                                        rewarded.emit(Reward{"coins", 10.0});
                                    }); },
                .closed = [this](bool) { hub_.post([this] { closed.emit(); }); }});
        if (!shown) {
            log::warn(
                "DisplayNetwork (simulated): rewarded video not shown, another ad is on screen");
            return;
        }
        slot_.take();
        // Both signals share one posted event, so started follows opening within the same
        // delivery.
        hub_.post([this] {
            opening.emit();
            started.emit();
        });
    }

    void tick(double now) { answerLoad(*this, slot_, now, hub_.fill(Network::Display)); }
    void fillChanged(bool fill) { slot_.refill(fill, hub_.now()); }

private:
    SimulatedAds& hub_;
    AdSlot slot_;
};

// The strip shows only when the slot is ready and the banner is not hidden. Calling show() before
// the load finishes just clears the flag; the strip then appears when the load succeeds.
class SimulatedBannerView : public BannerView {
public:
    SimulatedBannerView(SimulatedAds& hub, AdPosition position)
        : hub_(hub), strip_(hub.engine(), Network::Display) {
        strip_.setPosition(position);
    }

    void load(const AdRequest&) override { slot_.request(hub_.loadDue()); }
    void show() override {
        hidden_ = false;
        apply();
    }
    void hide() override {
        hidden_ = true;
        apply();
    }
    void setPosition(AdPosition position) override { strip_.setPosition(position); }

    const BannerStrip& strip() const { return strip_; }

    void tick(double now) {
        if (auto loaded = slot_.settle(now, hub_.fill(Network::Display))) {
            if (*loaded) {
                // The local result hides the signal of the same name, hence this->. Handlers run
                // before apply(), so a hide() inside one keeps a new strip from appearing.
                this->loaded.emit();
                apply();
            } else {
                failedToLoad.emit(kNoFill);
            }
        }
    }
    // Fill going off is ignored here, unlike for the other two kinds, which pass both changes to
    // their slot.
    void fillChanged(bool fill) {
        // A banner on screen stays; one that never loaded tries again.
        if (fill && slot_.wanted() && !slot_.ready()) slot_.request(hub_.now());
    }

private:
    void apply() { strip_.setVisible(slot_.ready() && !hidden_); }

    SimulatedAds& hub_;
    AdSlot slot_;
    // Held by value, so releasing the view also removes its banner from the scene.
    BannerStrip strip_;
    bool hidden_ = false;
};

SimulatedDisplaySdk::SimulatedDisplaySdk(SimulatedAds& hub)
    : hub_(hub), rewarded_(std::make_unique<SimulatedRewardBasedVideo>(hub)) {
}

SimulatedDisplaySdk::~SimulatedDisplaySdk() = default;

// No load waits for this call; ads are answered whether or not it was made.
void SimulatedDisplaySdk::initialize(std::string_view appId) {
    if (appId.empty()) log::warn("DisplayNetwork (simulated): started without an application id");
}

RewardBasedVideoAd& SimulatedDisplaySdk::rewardBasedVideo() {
    return *rewarded_;
}

std::shared_ptr<InterstitialAd> SimulatedDisplaySdk::createInterstitial(std::string_view) {
    auto ad = std::make_shared<SimulatedInterstitial>(hub_);
    interstitials_.push_back(ad);
    return ad;
}

// The size is ignored, as each strip has the fixed BannerStrip::kSize. Nothing is requested yet:
// the banner stays unseen until load() is called and succeeds.
std::shared_ptr<BannerView> SimulatedDisplaySdk::createBanner(std::string_view, AdSize,
                                                              AdPosition position) {
    auto banner = std::make_shared<SimulatedBannerView>(hub_, position);
    banners_.push_back(banner);
    return banner;
}

void SimulatedDisplaySdk::tick(double now) {
    rewarded_->tick(now);
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    // Copies: a handler may create or release ads.
    for (auto w : std::vector(interstitials_))
        if (auto ad = w.lock()) ad->tick(now);
    // The locked pointer keeps a banner alive through its own tick, even if a handler drops the
    // last other reference. One created in a handler is first ticked in the next frame.
    for (auto w : std::vector(banners_))
        if (auto banner = w.lock()) banner->tick(now);
}

// Emits no signal itself, so the lists can be walked without copies; answers to renewed loads come
// from a later tick().
void SimulatedDisplaySdk::fillChanged(bool fill) {
    rewarded_->fillChanged(fill);
    for (auto& w : interstitials_)
        if (auto ad = w.lock()) ad->fillChanged(fill);
    for (auto& w : banners_)
        if (auto banner = w.lock()) banner->fillChanged(fill);
}

}  // namespace platform::ads
