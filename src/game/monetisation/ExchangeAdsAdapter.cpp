/*
 * Connects the game to the exchange network in both directions. Show requests play a ready ad, or
 * ask the SDK for one and pass the request on to the mediation network through AdsLoader. Texts
 * coming back from the SDK must pass a size limit, an online test, a marker search and parseReward
 * before a reward is granted. The SDK is looked up afresh for each use, so a missing one is
 * handled on every path and no pointer to it is kept.
 */
#include "game/monetisation/ExchangeAdsAdapter.h"

#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "platform/core/Engine.h"
#include "platform/core/FirstInstance.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"

#include "BuildSettings.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace game {

using namespace platform;

namespace {

constexpr std::string_view kRewardMarker = "REWARDAPPROVEDINFO";
constexpr std::size_t kLoggedEventBytes = 160;

// The text as a log line may show it: control characters become '?'.
std::string printable(std::string_view text, std::size_t limit) {
    std::string out(text.substr(0, limit));
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
    // negative there and all turn into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // The mark comes on top of the limit, so a shortened text can be limit + 3 bytes long.
    if (text.size() > limit) out += "...";
    return out;
}

// Empty fields are kept, so positions stay fixed: "a||b" gives "a", "" and "b", and an empty text
// gives one empty field. The results are views into the text and must not outlive it.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

template <class Fn>
void guardedCall(std::string_view what, Fn&& fn) {
    platform::guarded([what] { return fmt::format("ExchangeAdsAdapter: {}", what); },
                      std::forward<Fn>(fn));
}

}  // namespace

ExchangeAdsAdapter::ExchangeAdsAdapter() : sdkKey(build::exchangeSdkKey) {
}

ads::ExchangeSdk* ExchangeAdsAdapter::sdk() const {
    return engine().services().find<ads::ExchangeSdk>();
}

bool ExchangeAdsAdapter::wellFormedKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        // Explicit ranges keep the test independent of the locale, unlike std::isalnum.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void ExchangeAdsAdapter::onStart() {
    if (!platform::keepFirstInstance(instance, this)) return;
    auto* network = sdk();
    if (!network) {
        log::error("ExchangeAdsAdapter: no ExchangeNetwork SDK; the network stays off");
        return;
    }
    if (sdkKey.empty())
        log::warn(
            "ExchangeAdsAdapter: no ExchangeNetwork SDK key in this build "
            "(CURBSIDE_EXCHANGE_SDK_KEY); the network may refuse to start");
    else if (!wellFormedKey(sdkKey))
        log::warn(
            "ExchangeAdsAdapter: the ExchangeNetwork SDK key is not an issued key "
            "(86 letters, digits, '-' or '_'); the network may refuse to start");
    // A missing or odd key only causes a warning above; it is still handed over, before start, and
    // the network decides. The warnings leave the key itself out.
    network->setSdkKey(sdkKey);
    network->start();
    // Event texts are addressed to this object's name, so the receiver is set before the first ads
    // are requested.
    network->setEventReceiver(gameObject().name());
    network->setRewardedVideoUserName(kUserName);
    network->preloadInterstitial();
    network->loadRewardedVideo();
}

void ExchangeAdsAdapter::ShowInterstitial() {
    log::info("Showing interstitial ad");
    guardedCall("ShowInterstitial", [this] {
        auto* network = sdk();
        if (network && network->hasPreloadedInterstitial()) {
            network->showInterstitial();
            return;
        }
        // This preload is for a later call; the current request is passed on without waiting for
        // it.
        if (network) network->preloadInterstitial();
        AdsLoader::registered().ShowMediationInterstitial();
    });
}

void ExchangeAdsAdapter::ShowRewardedInterstitial() {
    guardedCall("ShowRewardedInterstitial", [this] {
        auto* network = sdk();
        if (network && network->isRewardedVideoReady()) {
            // The flag tells how the last request went: cleared when a video was ready, set when
            // one had to be loaded.
            IsPreloadingRewardedVideo = false;
            network->showRewardedVideo();
            return;
        }
        IsPreloadingRewardedVideo = true;
        if (network) network->loadRewardedVideo();
        AdsLoader::registered().ShowMediationRewarded();
    });
}

std::optional<ExchangeAdsAdapter::ApprovedReward> ExchangeAdsAdapter::parseReward(
    std::string_view e, std::string& error) {
    // "REWARDAPPROVEDINFO|5|coins" yields amount 5.0 and currency "coins". Field 0 is not checked
    // here, since the caller has already searched the whole text for the marker; fields after the
    // third are ignored.
    const auto fields = splitFields(e);
    if (fields.size() < 3) {
        error =
            fmt::format("{} field(s), at least 3 needed (marker|amount|currency)", fields.size());
        return std::nullopt;
    }
    const std::string_view amountText = fields[1];
    double amount = 0.0;
    const char* end = amountText.data() + amountText.size();
    const auto [ptr, ec] = std::from_chars(amountText.data(), end, amount);
    // from_chars stops at the first character it can't use, so comparing ptr with end is what
    // refuses "5x". It does accept "inf" and "nan", which is why the finite test is needed.
    if (amountText.empty() || ec != std::errc() || ptr != end || !std::isfinite(amount)) {
        error = fmt::format("the amount \"{}\" is not a decimal number", printable(amountText, 40));
        return std::nullopt;
    }
    return ApprovedReward{amount, std::string(fields[2])};
}

void ExchangeAdsAdapter::onExchangeEventReceived(std::string_view e) {
    // A text of exactly 4096 bytes still passes. For a longer one only the first 160 bytes are
    // logged, which keeps the log line short.
    if (e.size() > kMaxEventBytes) {
        log::error("ExchangeAdsAdapter: an event text of {} bytes (more than {}) was dropped: {}",
                   e.size(), kMaxEventBytes, printable(e, kLoggedEventBytes));
        return;
    }
    log::info("{}", printable(e, kMaxEventBytes));
    guardedCall("an event text", [&] {
        auto* app = engine().services().find<services::AppServices>();
        // Without AppServices the device counts as offline, so no reward is granted then either.
        if (!app || app->reachability() == services::Reachability::NotReachable) return;
        if (e.find(kRewardMarker) == std::string_view::npos) return;
        std::string why;
        const auto reward = parseReward(e, why);
        if (!reward) {
            log::error("ExchangeAdsAdapter: a reward text was dropped: {}", why);
            return;
        }
        log::info("Rewarded {} {}", reward->amount, printable(reward->currency, 64));
        // The granter is told only where the reward came from; amount and currency go no further
        // than the log line above.
        OnRewardedComplete::GrantOnInstance("ExchangeAdsAdapter");
        if (auto* network = sdk()) network->loadRewardedVideo();
    });
}

}  // namespace game
