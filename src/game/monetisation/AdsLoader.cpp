/*
 * Turns a screen's request for an ad into a call on one network. A rotating placement goes through
 * rotate(), which asks the remote switch, picks an entry by the placement's counter and runs it;
 * the entry checks the platform and then reaches its network. A missing adapter is thrown as an
 * exception, which the guard around the placement catches. Banner requests take their own path
 * through banner(), which does not ask the remote switch. Analytics events get their text from
 * eventTexts and leave through logEvent().
 */
#include "game/monetisation/AdsLoader.h"

#include "game/monetisation/DisplayAdsAdapter.h"
#include "game/monetisation/EventTexts.h"
#include "game/monetisation/ExchangeAdsAdapter.h"
#include "game/monetisation/KorvoAdsManager.h"
#include "game/monetisation/UAnalytical.h"
#include "game/monetisation/VideoAdsAdapter.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/ads/ExchangeSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/FirstInstance.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/services/RemoteConfig.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

using namespace platform;

namespace {

// How a failing placement or banner call is named in the log.
auto placementName(std::string_view placement) {
    // Returns a function, so the text is formatted only if that function is called. It holds a
    // view of the name, whose characters must outlive the guarded call; the literals and table
    // entries passed here do.
    return [placement] { return fmt::format("AdsLoader: {}", placement); };
}

template <class T>
T& adapter(const Instance<T>& slot, std::string_view name) {
    // Throwing lets rotate() see the failure and leave its counter alone. A show operation called
    // directly, outside a placement, has no guard in this class, so the exception reaches its
    // caller.
    if (!slot.alive()) throw MissingInstance(fmt::format("no {} registered", name));
    return *slot.get();
}

}  // namespace

AdsLoader& AdsLoader::registered() {
    return adapter(instance, "AdsLoader");
}

AdsLoader::AdsLoader() {
    const std::pair<const char*, void (AdsLoader::*)()> ops[] = {
        {"MainMenu_Ads", &AdsLoader::MainMenu_Ads},
        {"PauseMenuAds", &AdsLoader::PauseMenuAds},
        {"Pause_RestartAds", &AdsLoader::Pause_RestartAds},
        {"Pause_HomeAds", &AdsLoader::Pause_HomeAds},
        {"GameOver_HomeAds", &AdsLoader::GameOver_HomeAds},
        {"GameOver_NextAds", &AdsLoader::GameOver_NextAds},
        {"GameOver_RestartAds", &AdsLoader::GameOver_RestartAds},
        {"FreeCash", &AdsLoader::FreeCash},
        {"ShowDisplayInterstitial", &AdsLoader::ShowDisplayInterstitial},
        {"ShowDisplayRewarded", &AdsLoader::ShowDisplayRewarded},
        {"ShowExchangeInterstitial", &AdsLoader::ShowExchangeInterstitial},
        {"ShowExchangeRewarded", &AdsLoader::ShowExchangeRewarded},
        {"ShowExchangeBanner", &AdsLoader::ShowExchangeBanner},
        {"ShowMediationInterstitial", &AdsLoader::ShowMediationInterstitial},
        {"ShowMediationRewarded", &AdsLoader::ShowMediationRewarded},
        {"ShowVideoInterstitial", &AdsLoader::ShowVideoInterstitial},
        {"ShowVideoRewarded", &AdsLoader::ShowVideoRewarded},
        {"ShowBanner", &AdsLoader::ShowBanner},
        {"HideBanner", &AdsLoader::HideBanner},
    };
    // The member pointer is copied into each lambda because the ops table is gone once the
    // constructor returns.
    for (const auto& [name, fn] : ops)
        operation(name, [this, fn = fn] { (this->*fn)(); });
    // Each table row becomes an operation of its own: "ShowBanner_TopLeft" calls ShowBannerAt()
    // with TopLeft. A new row in the table needs no further code here.
    for (const BannerPlacement& p : kBannerPlacements)
        operation(std::string(p.operation), [this, at = p.position] { ShowBannerAt(at); });
    eventTexts::registerEventOperations(*this);
}

void AdsLoader::onCreate() {
    platform::keepFirstInstance(instance, this);
    gameObject().surviveLoads();
}

void AdsLoader::onStart() {
    mainMenuCounter = pauseCounter = pauseRestartCounter = pauseHomeCounter = 0;
    GOhomeCounter = GONextCounter = GOrestartCounter = 0;
    // For the rest of the run.
    if (auto* app = engine().services().find<services::AppServices>())
        app->setSleepTimeout(services::SleepTimeout::NeverSleep);
}

void AdsLoader::onLateUpdate() {
    // The step is scaled, so a stretch with the time scale at 0 adds nothing to the play time.
    TotalGamePlayTime += time().deltaTime;
}

// --- Analytics events.

void AdsLoader::logEvent(const std::string& text) const {
    // Holding the pointer does not prove that the logger is still alive, so both are tested.
    if (Analyticals && Analyticals->alive()) Analyticals->LogEvent(text);
}

void AdsLoader::GameQuitLogEvent() {
    logEvent(eventTexts::gameQuit(TotalGamePlayTime));
}
void AdsLoader::OpenGarageEventLog() {
    logEvent(eventTexts::garageOpened(TotalGamePlayTime));
}
void AdsLoader::MissionOrLevelStartedEventLog(int) {
    logEvent(eventTexts::missionStarted(TotalGamePlayTime));
}
void AdsLoader::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful) {
    // Carries the score and the outcome; the other events sent from here carry the play time
    // instead.
    logEvent(eventTexts::missionResult(LevelScore, IsMissionSuccessful));
}
void AdsLoader::PauseEventLog() {
    logEvent(eventTexts::paused(TotalGamePlayTime));
}
void AdsLoader::BackToMenuFromPauseEventLog() {
    logEvent(eventTexts::backToMenuFromPause(TotalGamePlayTime));
}
void AdsLoader::BackToMenuFromMissionResultEventLog() {
    logEvent(eventTexts::backToMenuFromMissionResult(TotalGamePlayTime));
}
void AdsLoader::NextFromMissionResultEventLog() {
    logEvent(eventTexts::nextFromMissionResult(TotalGamePlayTime));
}
void AdsLoader::SendSimpleNotification(const std::string&, const std::string&, float) {
}

bool AdsLoader::onPhonePlatform() const {
    auto* app = engine().services().find<services::AppServices>();
    // Without application services the platform is unknown and counts as not a phone, so the show
    // operations do nothing.
    if (!app) return false;
    const auto p = app->runningPlatform();
    return p == services::Platform::Android || p == services::Platform::IOS;
}

bool AdsLoader::adsAllowed() const {
    auto* remote = engine().services().find<services::RemoteConfig>();
    // Ads are allowed both when there is no remote configuration and when it holds no value for
    // the switch.
    return remote ? remote->getBool("AdsStatus", true) : true;
}

// --- Placements.

void AdsLoader::rotate(std::string_view placement, int& counter, const Rotation& rotation,
                       bool restartVideo) {
    // Stays false when the switch is off or the network call throws, and the counter then keeps
    // its value. Otherwise the counter steps on, for example from 2 to 3, and from 3 back to 0.
    bool called = false;
    guarded(placementName(placement), [&] {
        if (!adsAllowed()) return;
        // Takes back the "Yes" that FreeCash() writes, so a rewarded ad on restart does not run
        // under the free-cash mark. It is written before the network call and stays even if that
        // call fails.
        if (restartVideo) prefs(engine()).setText(keys::IsFreeCash, "No");
        // The counters are public and index a four-entry array, so a value from outside must not
        // get through. A counter of 7 is logged and set to 0, entry 0 runs, and 1 is left for the
        // next call.
        if (counter < 0 || counter > 3) {
            log::error("AdsLoader: {} counter was {}, outside 0..3; it starts over at 0", placement,
                       counter);
            counter = 0;
        }
        (this->*rotation[static_cast<std::size_t>(counter)])();
        // Also reached when the show operation returned early because this is no phone platform;
        // such a call still uses up a turn.
        called = true;
    });
    // A failed call leaves the counter as it was.
    if (called) counter = counter == 3 ? 0 : counter + 1;
}

void AdsLoader::MainMenu_Ads() {
    // The counter is the index, so four calls from 0 go to display, exchange, exchange and
    // mediation. The exchange network gets two turns of the four, the video network none.
    static constexpr Rotation r{
        &AdsLoader::ShowDisplayInterstitial, &AdsLoader::ShowExchangeInterstitial,
        &AdsLoader::ShowExchangeInterstitial, &AdsLoader::ShowMediationInterstitial};
    rotate("MainMenu_Ads", mainMenuCounter, r, false);
}

void AdsLoader::PauseMenuAds() {
    static constexpr Rotation r{
        &AdsLoader::ShowDisplayInterstitial, &AdsLoader::ShowExchangeInterstitial,
        &AdsLoader::ShowMediationInterstitial, &AdsLoader::ShowVideoInterstitial};
    rotate("PauseMenuAds", pauseCounter, r, false);
}

void AdsLoader::Pause_RestartAds() {
    static constexpr Rotation r{&AdsLoader::ShowDisplayRewarded, &AdsLoader::ShowExchangeRewarded,
                                &AdsLoader::ShowVideoRewarded, &AdsLoader::ShowMediationRewarded};
    // True in the two restart placements, whose entries are all rewarded ads; the interstitial
    // rotations pass false and leave the free-cash mark alone.
    rotate("Pause_RestartAds", pauseRestartCounter, r, true);
}

void AdsLoader::Pause_HomeAds() {
    static constexpr Rotation r{
        &AdsLoader::ShowDisplayInterstitial, &AdsLoader::ShowMediationInterstitial,
        &AdsLoader::ShowExchangeInterstitial, &AdsLoader::ShowVideoInterstitial};
    rotate("Pause_HomeAds", pauseHomeCounter, r, false);
}

void AdsLoader::GameOver_HomeAds() {
    // The same order as PauseMenuAds(), but with a counter of its own, so pausing does not shift
    // which network comes next here.
    static constexpr Rotation r{
        &AdsLoader::ShowDisplayInterstitial, &AdsLoader::ShowExchangeInterstitial,
        &AdsLoader::ShowMediationInterstitial, &AdsLoader::ShowVideoInterstitial};
    rotate("GameOver_HomeAds", GOhomeCounter, r, false);
}

void AdsLoader::GameOver_NextAds() {
    static constexpr Rotation r{
        &AdsLoader::ShowDisplayInterstitial, &AdsLoader::ShowVideoInterstitial,
        &AdsLoader::ShowExchangeInterstitial, &AdsLoader::ShowMediationInterstitial};
    rotate("GameOver_NextAds", GONextCounter, r, false);
}

void AdsLoader::GameOver_RestartAds() {
    // Begins with the video network, where the other rotations begin with display.
    static constexpr Rotation r{&AdsLoader::ShowVideoRewarded, &AdsLoader::ShowDisplayRewarded,
                                &AdsLoader::ShowMediationRewarded,
                                &AdsLoader::ShowExchangeRewarded};
    rotate("GameOver_RestartAds", GOrestartCounter, r, true);
}

void AdsLoader::FreeCash() {
    guarded(placementName("FreeCash"), [&] {
        if (!adsAllowed()) return;
        auto& store = prefs(engine());
        // Both keys are written before the ad is asked for, so they are already in the store while
        // it runs. There is no counter here: each call goes to the display network first.
        store.setText(keys::IsFreeCash, "Yes");
        store.setInt(keys::FreeCash, 1);
        ShowDisplayRewarded();
    });
}

// --- Per-network operations.

void AdsLoader::ShowDisplayInterstitial() {
    // The platform check sits in each show operation and not in rotate(), so it also holds when an
    // operation is called by name or by an adapter.
    if (!onPhonePlatform()) return;
    adapter(DisplayAdsAdapter::instance, "DisplayAdsAdapter").ShowInterstitial();
}

void AdsLoader::ShowDisplayRewarded() {
    if (!onPhonePlatform()) return;
    adapter(DisplayAdsAdapter::instance, "DisplayAdsAdapter").ShowRewardBasedVideo();
}

void AdsLoader::ShowExchangeInterstitial() {
    if (!onPhonePlatform()) return;
    adapter(ExchangeAdsAdapter::instance, "ExchangeAdsAdapter").ShowInterstitial();
}

void AdsLoader::ShowExchangeRewarded() {
    if (!onPhonePlatform()) return;
    adapter(ExchangeAdsAdapter::instance, "ExchangeAdsAdapter").ShowRewardedInterstitial();
}

void AdsLoader::ShowExchangeBanner() {
    if (!onPhonePlatform()) return;
    // This banner is asked for at the SDK itself, without an adapter, so a missing SDK is logged
    // here and not thrown.
    auto* sdk = engine().services().find<ads::ExchangeSdk>();
    if (!sdk) {
        log::error("AdsLoader: ShowExchangeBanner: no ExchangeNetwork SDK");
        return;
    }
    sdk->showBanner(ads::AdPosition::Bottom);
}

void AdsLoader::ShowMediationInterstitial() {
    if (!onPhonePlatform()) return;
    adapter(KorvoAdsManager::instance, "KorvoAdsManager").showInterstitialAd();
}

void AdsLoader::ShowMediationRewarded() {
    if (!onPhonePlatform()) return;
    adapter(KorvoAdsManager::instance, "KorvoAdsManager").showRewardedVideoAd();
}

void AdsLoader::ShowVideoInterstitial() {
    if (!onPhonePlatform()) return;
    // A static call that gets the engine passed in: unlike the other networks, no registered
    // adapter is looked up here. The rewarded version differs only in the zone.
    VideoAdsAdapter::ShowAd(engine(), VideoAdsAdapter::kVideoZone);
}

void AdsLoader::ShowVideoRewarded() {
    if (!onPhonePlatform()) return;
    VideoAdsAdapter::ShowAd(engine(), VideoAdsAdapter::kRewardedZone);
}

// --- Banner operations.

template <class Fn>
void AdsLoader::banner(std::string_view operation, Fn&& fn) {
    // The template's body can stay in this source file because its callers, the three banner
    // functions below, are here too.
    if (!onPhonePlatform()) return;
    // Absence is logged here instead of thrown, and the guard below then covers errors raised by
    // the adapter's own call.
    if (!DisplayAdsAdapter::instance.alive()) {
        log::error("AdsLoader: {}: no DisplayAdsAdapter registered", operation);
        return;
    }
    guarded(placementName(operation), [&] { fn(*DisplayAdsAdapter::instance); });
}

void AdsLoader::ShowBanner() {
    banner("ShowBanner", [](DisplayAdsAdapter& a) { a.ShowBanner(); });
}

void AdsLoader::HideBanner() {
    banner("HideBanner", [](DisplayAdsAdapter& a) { a.HideBanner(); });
}

void AdsLoader::ShowBannerAt(ads::AdPosition position) {
    // The table is searched backwards, from position to operation name, only to name the call in
    // the log: Center gives "ShowBanner_Center". A position missing from the table is still passed
    // on, under the general name.
    const auto* placement =
        std::find_if(kBannerPlacements.begin(), kBannerPlacements.end(),
                     [position](const BannerPlacement& p) { return p.position == position; });
    const std::string_view name =
        placement != kBannerPlacements.end() ? placement->operation : "ShowBannerAt";
    banner(name, [position](DisplayAdsAdapter& a) { a.ShowBannerAt(position); });
}

}  // namespace game
