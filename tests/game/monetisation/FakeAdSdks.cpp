/*
 * Every SDK call here writes its journal entry first and only then stores arguments or answers
 * from a flag, so a call made to raise leaves the fake's fields as they were. The interstitial,
 * rewarded ad and banner of the display network have no journal of their own: they reach it, and
 * the loaded flags, through the FakeDisplaySdk they refer to. Showing an ad neither checks nor
 * resets readiness, so a network stays ready until the test says otherwise. Only the video fake
 * keeps a callback: show() stores it and finish() runs it.
 */
#include "game/monetisation/FakeAdSdks.h"

#include <algorithm>
#include <stdexcept>

namespace test {

using namespace platform::ads;

void AdJournal::add(std::string call) {
    // Recorded before the throw, so a call that raises still appears in the journal.
    calls.push_back(call);
    // The whole entry has to match: "Video.isReady video" does not raise for "Video.isReady
    // rewardedVideo". throwOn stays set, so each later matching call raises too until the test
    // empties it.
    if (!throwOn.empty() && call == throwOn) throw std::runtime_error(call + " raised");
}

// Picks entries by their text, so the names passed to add() matter: "Video.show video" and
// "Display.showInterstitial" are kept, "Exchange.showBanner" is dropped for its "Banner".
// Readiness checks and loads have no ".show" and fall out as well.
std::vector<std::string> AdJournal::shows() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.find(".show") != std::string::npos && c.find("Banner") == std::string::npos)
            out.push_back(c);
    return out;
}

// Compares whole entries. "Video.isReady" alone finds nothing, because the video fake appends the
// zone name.
bool AdJournal::has(std::string_view call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// --- Mediation.

void FakeMediationAgent::init(std::string_view key, std::span<const MediationAdUnit> adUnits) {
    journal_.add("Mediation.init");
    appKey = key;
    // The span only refers to the caller's units, so they are copied for the test to read later. A
    // second init replaces the list.
    units.assign(adUnits.begin(), adUnits.end());
}
void FakeMediationAgent::loadBanner(MediationBannerSize, MediationBannerPosition) {
    journal_.add("Mediation.loadBanner");
}
void FakeMediationAgent::displayBanner() {
    journal_.add("Mediation.displayBanner");
}
void FakeMediationAgent::hideBanner() {
    journal_.add("Mediation.hideBanner");
}
void FakeMediationAgent::destroyBanner() {
    journal_.add("Mediation.destroyBanner");
}
void FakeMediationAgent::loadInterstitial() {
    journal_.add("Mediation.loadInterstitial");
}
bool FakeMediationAgent::isInterstitialReady() {
    // Questions are journalled like commands, which lets a test prove that a network was asked
    // although it showed nothing.
    journal_.add("Mediation.isInterstitialReady");
    return interstitialReady;
}
void FakeMediationAgent::showInterstitial() {
    journal_.add("Mediation.showInterstitial");
}
bool FakeMediationAgent::isRewardedVideoAvailable() {
    journal_.add("Mediation.isRewardedVideoAvailable");
    return rewardedAvailable;
}
void FakeMediationAgent::showRewardedVideo() {
    // The entry is shorter than the method's name. Tests compare with exactly this text.
    journal_.add("Mediation.showRewarded");
}
void FakeMediationAgent::onApplicationPause(bool p) {
    journal_.add("Mediation.onApplicationPause");
    paused = p;
}

// One count per event, in a fixed order. LifetimeTest compares the result with twenty ones, so an
// event added to or dropped from this list changes the length expected there.
std::vector<std::size_t> FakeMediationAgent::subscriberCounts() const {
    return {bannerAdLoaded.size(),
            bannerAdLoadFailed.size(),
            bannerAdClicked.size(),
            bannerAdScreenPresented.size(),
            bannerAdScreenDismissed.size(),
            bannerAdLeftApplication.size(),
            interstitialAdReady.size(),
            interstitialAdLoadFailed.size(),
            interstitialAdShowSucceeded.size(),
            interstitialAdShowFailed.size(),
            interstitialAdClicked.size(),
            interstitialAdOpened.size(),
            interstitialAdClosed.size(),
            rewardedVideoAdOpened.size(),
            rewardedVideoAdClosed.size(),
            rewardedVideoAvailabilityChanged.size(),
            rewardedVideoAdStarted.size(),
            rewardedVideoAdEnded.size(),
            rewardedVideoAdRewarded.size(),
            rewardedVideoAdShowFailed.size()};
}

// --- Display.

void FakeInterstitial::load(const AdRequest&) {
    sdk_.journal.add("Display.loadInterstitial");
}
// Can write to the journal although it is const, since sdk_ refers to a non-const object.
bool FakeInterstitial::isLoaded() const {
    sdk_.journal.add("Display.isInterstitialLoaded");
    return sdk_.interstitialLoaded;
}
void FakeInterstitial::show() {
    sdk_.journal.add("Display.showInterstitial");
}
void FakeInterstitial::destroy() {
    sdk_.journal.add("Display.destroyInterstitial");
}

void FakeRewardBasedVideo::load(const AdRequest&, std::string_view unit) {
    sdk_.journal.add("Display.loadRewarded");
    // Stored after the journal entry, so it names the unit of the last load that did not raise.
    adUnitId = unit;
}
bool FakeRewardBasedVideo::isLoaded() const {
    sdk_.journal.add("Display.isRewardedLoaded");
    return sdk_.rewardedLoaded;
}
void FakeRewardBasedVideo::show() {
    sdk_.journal.add("Display.showRewarded");
}

void FakeBannerView::load(const AdRequest&) {
    sdk_.journal.add("Display.loadBanner");
}
void FakeBannerView::show() {
    sdk_.journal.add("Display.showBanner");
    visible = true;
}
void FakeBannerView::hide() {
    sdk_.journal.add("Display.hideBanner");
    visible = false;
}
void FakeBannerView::setPosition(AdPosition at) {
    sdk_.journal.add("Display.setBannerPosition");
    position = at;
}

void FakeDisplaySdk::initialize(std::string_view id) {
    journal.add("Display.initialize");
    appId = id;
}
std::shared_ptr<InterstitialAd> FakeDisplaySdk::createInterstitial(std::string_view unit) {
    journal.add("Display.createInterstitial");
    interstitialUnit = unit;
    // Each call makes a new ad and drops the fake's hold on the earlier one, which lives on only
    // while the caller keeps its pointer. The ad refers back to this SDK, which therefore has to
    // outlive it.
    interstitial = std::make_shared<FakeInterstitial>(*this);
    return interstitial;
}
std::shared_ptr<BannerView> FakeDisplaySdk::createBanner(std::string_view unit, AdSize,
                                                         AdPosition position) {
    journal.add("Display.createBanner");
    bannerUnit = unit;
    // The size is ignored. The position is kept in the banner and not in the journal, so tests
    // read it from there.
    banner = std::make_shared<FakeBannerView>(*this, position);
    return banner;
}

// --- Exchange.

void FakeExchangeSdk::setSdkKey(std::string_view k) {
    journal_.add("Exchange.setSdkKey");
    key = k;
}
void FakeExchangeSdk::start() {
    journal_.add("Exchange.start");
}
void FakeExchangeSdk::setEventReceiver(std::string_view objectName) {
    journal_.add("Exchange.setEventReceiver");
    receiver = objectName;
}
void FakeExchangeSdk::setRewardedVideoUserName(std::string_view name) {
    journal_.add("Exchange.setRewardedVideoUserName");
    userName = name;
}
void FakeExchangeSdk::preloadInterstitial() {
    journal_.add("Exchange.preloadInterstitial");
}
bool FakeExchangeSdk::hasPreloadedInterstitial() {
    journal_.add("Exchange.hasPreloadedInterstitial");
    return interstitialReady;
}
void FakeExchangeSdk::showInterstitial() {
    journal_.add("Exchange.showInterstitial");
}
void FakeExchangeSdk::loadRewardedVideo() {
    journal_.add("Exchange.loadRewardedVideo");
}
bool FakeExchangeSdk::isRewardedVideoReady() {
    journal_.add("Exchange.isRewardedVideoReady");
    return rewardedReady;
}
void FakeExchangeSdk::showRewardedVideo() {
    journal_.add("Exchange.showRewarded");
}
void FakeExchangeSdk::showBanner(AdPosition position) {
    journal_.add("Exchange.showBanner");
    bannerShownAt = position;
}

// --- Video.

void FakeVideoSdk::initialize(std::string_view id, bool test) {
    journal_.add("Video.initialize");
    gameId = id;
    testMode = test;
}
bool FakeVideoSdk::isReady(std::string_view zone) {
    // The zone is part of the entry, so a test can look for, or make raise, the check of one zone
    // and leave the other alone.
    journal_.add("Video.isReady " + std::string(zone));
    return readyZones.count(zone) > 0;
}
void FakeVideoSdk::show(std::string_view zone, ShowOptions options) {
    journal_.add("Video.show " + std::string(zone));
    // Replaces a callback still waiting from an earlier show, which then never runs. If add()
    // raises, the earlier one stays.
    pending_ = std::move(options.resultCallback);
}
void FakeVideoSdk::finish(ShowResult result) {
    auto callback = std::move(pending_);
    // A moved-from std::function has no specified content, so it is emptied explicitly. Doing so
    // before the call lets the callback show another ad, whose own callback then stays pending. A
    // second finish() finds nothing and does nothing.
    pending_ = {};
    if (callback) callback(result);
}

}  // namespace test
