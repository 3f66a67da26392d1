// The fixed fallback chains, end to end through the real adapters: each
// adapter with nothing ready asks for a new ad and hands the request on.
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "game/monetisation/DisplayAdsAdapter.h"
#include "game/monetisation/ExchangeAdsAdapter.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using test::AdsWorld;

namespace {

// Returns the number of lines when the text is missing. A caller has to compare with the history's
// size to tell that from a real position.
std::size_t indexOfLine(std::string_view text) {
    const auto lines = platform::log::history();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == text) return i;
    return lines.size();
}

// Drops entries such as "Video.isReady video" by ".is" and "Exchange.hasPreloadedInterstitial" by
// ".has". What stays are the calls that ask a network to do something, so a chain can be compared
// without fixing how often each adapter checks.
std::vector<std::string> withoutReadinessChecks(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.find(".is") == std::string::npos && c.find(".has") == std::string::npos)
            out.push_back(c);
    return out;
}

}  // namespace

TEST(AdsFallback, InterstitialChainReachesTheVideoZoneAfterThreeHandOvers) {
    AdsWorld w;
    w.video.readyZones = {"video"};
    // Building the world already starts the SDKs and fills the journal, so the entries of interest
    // begin here.
    w.journal.clear();
    platform::log::clearHistory();
    w.loader().GameOver_HomeAds();
    // The order is display, exchange, mediation, video. Each of the first three asks for a new ad
    // before it hands on, and the display adapter first destroys its old one. Only the video zone
    // was made ready, so it is the one that shows.
    EXPECT_EQ(withoutReadinessChecks(w.journal.calls),
              (std::vector<std::string>{"Display.destroyInterstitial", "Display.loadInterstitial",
                                        "Exchange.preloadInterstitial",
                                        "Mediation.loadInterstitial", "Video.show video"}));
    // The display adapter says it had nothing only after handing on.
    const auto exchange = indexOfLine("Showing interstitial ad");
    const auto display = indexOfLine("Interstitial is not ready yet");
    // The hand-over is a nested call: the exchange adapter's line is written while the display
    // adapter is still waiting for it to return.
    EXPECT_LT(exchange, display);
    // Needed because a missing line gets the index size(), which would satisfy the check above.
    // Together the two prove that both lines were written.
    EXPECT_LT(display, platform::log::history().size());
    // A request that ends at another network still counts as a completed turn, so the counter
    // moves from 0 to 1.
    EXPECT_EQ(w.loader().GOhomeCounter, 1);
}

TEST(AdsFallback, InterstitialChainEndsSilentlyWhenNothingIsReady) {
    AdsWorld w;
    w.journal.clear();
    platform::log::clearHistory();
    w.loader().MainMenu_Ads();
    EXPECT_TRUE(w.journal.shows().empty());
    // The last link was asked, so nothing was shown because nothing was ready and not because the
    // chain broke off early.
    EXPECT_TRUE(w.journal.has("Video.isReady video"));
    EXPECT_EQ(platform::log::count("Toast:"), 0u);
    EXPECT_EQ(w.loader().mainMenuCounter, 1);
}

TEST(AdsFallback, RewardedChainGoesDisplayVideoExchangeMediation) {
    AdsWorld w;
    w.mediation.rewardedAvailable = true;
    w.journal.clear();
    w.loader().FreeCash();
    // Video is missing from this list because it is only asked whether it is ready, and such
    // checks are filtered out. The journal check below covers it.
    EXPECT_EQ(withoutReadinessChecks(w.journal.calls),
              (std::vector<std::string>{"Display.loadRewarded", "Exchange.loadRewardedVideo",
                                        "Mediation.showRewarded"}));
    EXPECT_TRUE(w.journal.has("Video.isReady rewardedVideo"));
    EXPECT_TRUE(game::ExchangeAdsAdapter::instance->IsPreloadingRewardedVideo);
}

TEST(AdsFallback, EndOfTheRewardedChainToastsOnlyForFreeCash) {
    struct Case {
        const char* placement;
        std::size_t toasts;
        const char* isFreeCash;
    };
    // A fresh world puts the counters at 0, so Pause_RestartAds enters the chain at display and
    // GameOver_RestartAds at video. Both still run to its end at mediation, whose log line has to
    // appear exactly once, but only FreeCash adds a toast.
    for (const Case c : {Case{"FreeCash", 1, "Yes"}, Case{"Pause_RestartAds", 0, "No"},
                         Case{"GameOver_RestartAds", 0, "No"}}) {
        AdsWorld w;
        platform::log::clearHistory();
        w.loader().call(c.placement);
        EXPECT_EQ(platform::log::count("Toast: Sorry! No Video Available."), c.toasts)
            << c.placement;
        EXPECT_EQ(platform::log::count(
                      "KorvoAdsManager --> showRewardedVideoAdTavimo() no rewarded available"),
                  1u)
            << c.placement;
        EXPECT_EQ(w.prefs().getText("IsFreeCash", ""), c.isFreeCash) << c.placement;
    }
}

TEST(AdsFallback, APlacementInTheMiddleOfAChainOnlyFallsFurther) {
    // GameOver_RestartAds at 3 starts at the exchange network.
    AdsWorld w;
    // Display and video are ready, but both come before the exchange network in the chain display,
    // video, exchange, mediation. Nothing may be shown, which proves that the chain does not wrap
    // round to its start.
    w.display.rewardedLoaded = true;
    w.video.readyZones = {"rewardedVideo"};
    w.loader().GOrestartCounter = 3;
    w.journal.clear();
    w.loader().GameOver_RestartAds();
    EXPECT_TRUE(w.journal.shows().empty());
    EXPECT_TRUE(w.journal.has("Mediation.isRewardedVideoAvailable"));
    EXPECT_FALSE(w.journal.has("Display.isRewardedLoaded"));
    // 3 is the last turn, so the counter wraps to 0 even though no ad was found.
    EXPECT_EQ(w.loader().GOrestartCounter, 0);
}

TEST(AdsFallback, AMissingAdapterIsAnErrorThatLeavesTheCounter) {
    AdsWorld w;
    w.allReady();
    auto& ads = game::AdsLoader::instance->gameObject();
    ads.removeComponent(*game::ExchangeAdsAdapter::instance);
    ads.removeComponent(*game::DisplayAdsAdapter::instance);
    w.frames(1);
    // 1 is the exchange network's turn in the main menu, so the error below has to name that
    // adapter and not the display one, which is gone too.
    w.loader().mainMenuCounter = 1;
    platform::log::clearHistory();
    w.loader().MainMenu_Ads();
    // The counter moves only after the network call has succeeded, so a failed turn is tried again
    // at the next call.
    EXPECT_EQ(w.loader().mainMenuCounter, 1);
    EXPECT_TRUE(platform::log::contains(
        "AdsLoader: MainMenu_Ads failed: no ExchangeAdsAdapter registered"));
    // Called straight from a screen, a banner operation only says so.
    w.loader().HideBanner();
    EXPECT_TRUE(platform::log::contains("AdsLoader: HideBanner: no DisplayAdsAdapter registered"));
}
