// The real adapters over the simulated networks: what a player on a phone
// would see and be paid, on the engine's clocks.
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::ads::Network;
using test::AdsWorld;
using test::AdsWorldDef;

namespace {

AdsWorldDef simulated() {
    return AdsWorldDef{.simulated = true};
}

// Lets every network finish its first loads.
void settle(AdsWorld& w) {
    w.seconds(2.0);
}

// Finds the card's network label by its object name. With no card on screen it returns an empty
// string, so a comparison fails with a readable message instead of reading through a null pointer.
std::string shownNetwork(AdsWorld& w) {
    auto* o = w.engine().scene().find("adNetwork");
    return o ? o->get<ui::Text>()->text() : std::string();
}

// A failed ASSERT leaves only this helper, and the calling test goes on. CloseAd() itself says
// whether the close was accepted, so a call during an interstitial's countdown fails here. The two
// frames let the effects of closing happen before the caller checks them.
void closeAd(AdsWorld& w) {
    ASSERT_TRUE(w.sim().overlay());
    ASSERT_TRUE(w.sim().overlay()->CloseAd());
    w.frames(2);
}

}  // namespace

TEST(SimulatedFlow, AnInterstitialShowsAndClosesOnlyAfterItsCountdown) {
    AdsWorld w(simulated());
    settle(w);
    w.loader().MainMenu_Ads();
    ASSERT_TRUE(w.sim().showing());
    EXPECT_EQ(shownNetwork(w), "DisplayNetwork");
    // The countdown is bracketed: at 4.5 s a close is refused, and at 4.5 + 0.6 = 5.1 s it is
    // accepted.
    w.seconds(4.5);
    EXPECT_FALSE(w.sim().overlay()->CloseAd());
    w.seconds(0.6);
    EXPECT_TRUE(log::contains("HandleInterstitialOpened event received"));
    closeAd(w);
    EXPECT_FALSE(w.sim().showing());
    EXPECT_EQ(w.engine().scene().find("adOverlay"), nullptr);
    EXPECT_TRUE(log::contains("HandleInterstitialClosed event received"));
    // The next one was asked for at the show and is there again.
    settle(w);
    // One load comes from the first settle and the second from the request made at the show.
    EXPECT_EQ(log::count("HandleInterstitialLoaded event received"), 2u);
}

TEST(SimulatedFlow, FreeCashPaysOnceWhenTheVideoRunsToTheEndEvenWhilePaused) {
    AdsWorld w(simulated());
    settle(w);
    // With the time scale at zero game time stands still, so the video can reach its end only on
    // unscaled time.
    w.engine().setTimeScale(0.0f);
    w.loader().FreeCash();
    ASSERT_TRUE(w.sim().showing());
    // The stored flag marks a reward that is asked for but not yet paid. It is set at the request
    // and cleared by the payment.
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
    // The payment falls between 9.5 s and 9.5 + 0.7 = 10.2 s. The close that follows must not pay
    // a second time.
    w.seconds(9.5);
    EXPECT_EQ(w.coins(), 0);
    w.seconds(0.7);
    EXPECT_EQ(w.coins(), 100);
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0);
    closeAd(w);
    EXPECT_EQ(w.coins(), 100);
}

TEST(SimulatedFlow, ClosingARewardedVideoEarlyPaysNothingAndKeepsTheRewardPending) {
    AdsWorld w(simulated());
    settle(w);
    w.loader().FreeCash();
    // Three seconds is less than an interstitial's countdown, yet the rewarded video accepts the
    // close.
    w.seconds(3.0);
    closeAd(w);
    // 3 + 8 = 11 s is past the moment at which a watched video pays, so a reward timer still
    // running after the close would show up here.
    w.seconds(8.0);
    EXPECT_EQ(w.coins(), 0);
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
}

TEST(SimulatedFlow, TheCardSurvivesASceneLoad) {
    AdsWorld w(simulated());
    settle(w);
    w.loader().GameOver_HomeAds();
    // The load takes effect during the following frames. The scene name is asserted first, as
    // otherwise the card might only have been found in the old scene.
    w.engine().scenes().load("Elsewhere");
    w.frames(2);
    ASSERT_EQ(w.engine().scene().name(), "Elsewhere");
    ASSERT_TRUE(w.sim().showing());
    EXPECT_NE(w.engine().scene().find("adOverlay"), nullptr);
    w.seconds(5.1);
    closeAd(w);
}

// Each case gets its own world in which a single network has ads, so the loader has to end at that
// one. The networks' messages speak of 10 coins, but the game pays its own 100 whichever of them
// carried the video.
TEST(SimulatedFlow, EachNetworkCanCarryTheFreeCashVideo) {
    struct Case {
        Network only;
        const char* log;
    };
    const Case cases[] = {
        {Network::Display, "HandleRewardBasedVideoRewarded event received for 10 coins"},
        {Network::Video, "The ad was successfully shown."},
        {Network::Exchange, "Rewarded 10 coins"},
        {Network::Mediation,
         "RewardedVideoAdRewardedEvent() placement: placement name: "
         "DefaultRewardedVideo"},
    };
    for (const auto& c : cases) {
        AdsWorld w(simulated());
        for (Network n : ads::kNetworks)
            w.sim().setFill(n, n == c.only);
        // Fill is set before this wait because the first loads finish during it. Changed
        // afterwards, ads already loaded could still be shown.
        settle(w);
        w.loader().FreeCash();
        ASSERT_TRUE(w.sim().showing()) << networkName(c.only);
        EXPECT_EQ(shownNetwork(w), networkName(c.only));
        w.seconds(10.2);
        closeAd(w);
        EXPECT_EQ(w.coins(), 100) << networkName(c.only);
        EXPECT_TRUE(log::contains(c.log)) << networkName(c.only);
    }
}

TEST(SimulatedFlow, NoFillAnywhereEndsWithOneToastForFreeCash) {
    AdsWorld w(simulated());
    for (Network n : ads::kNetworks)
        w.sim().setFill(n, false);
    settle(w);
    // Drops the lines written during setup, so that the counts below cover just the calls made
    // from here on.
    log::clearHistory();
    w.loader().FreeCash();
    EXPECT_FALSE(w.sim().showing());
    EXPECT_EQ(log::count("Toast: Sorry! No Video Available."), 1u);
    // These two placements also find no ad but stay silent, so the toast count remains 1.
    w.loader().Pause_RestartAds();
    w.loader().PauseMenuAds();
    EXPECT_EQ(log::count("Toast: Sorry! No Video Available."), 1u);
}

TEST(SimulatedFlow, TheBannerIsDrawnWhereAskedAndSurvivesLoads) {
    AdsWorld w(simulated());
    settle(w);
    w.loader().call("ShowBanner_Top");
    GameObject* banner = w.engine().scene().find("adBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeSelf());
    // Anchors run from 0 to 1 with y pointing down: (0.5, 0) is the middle of the top edge and (0,
    // 1) the bottom left corner.
    EXPECT_EQ(banner->child(0).get<ui::UiRect>()->def.anchor, glm::vec2(0.5f, 0.0f));
    w.engine().scenes().load("Elsewhere");
    w.frames(2);
    // Looked up afresh after the load. From here the same pointer serves for hiding and showing,
    // which shows that the banner object is switched off and moved, not rebuilt.
    banner = w.engine().scene().find("adBanner");
    ASSERT_NE(banner, nullptr);
    w.loader().HideBanner();
    EXPECT_FALSE(banner->activeSelf());
    w.loader().call("ShowBanner_BottomLeft");
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->child(0).get<ui::UiRect>()->def.anchor, glm::vec2(0.0f, 1.0f));
}

namespace {

// Stands in for the game under the card. It counts the frames in which a back press reaches a
// component and the clicks that arrive through the operation a button is bound to by name.
class BackCounter : public Component {
public:
    int backs = 0;
    int clicks = 0;
    BackCounter() {
        operation("Click", [this] { ++clicks; });
    }
    void onUpdate() override {
        if (input().backPressed()) ++backs;
    }
};

// Layout runs first because screenRect() is read straight afterwards and has to match the present
// window size. An object with that name and a UiRect must exist, as the result of find() is used
// unchecked.
glm::vec2 centerOf(AdsWorld& w, std::string_view name) {
    w.world().ui().layout(w.engine().scene(), w.engine().input().windowSize());
    return w.engine().scene().find(name)->get<ui::UiRect>()->screenRect().center();
}

// Press and release go into separate frames, so the UI sees the pointer down in one and up in the
// next.
void tap(AdsWorld& w, glm::vec2 at) {
    w.engine().input().setPointer(0, at, true);
    w.frames(1);
    w.engine().input().setPointer(0, at, false);
    w.frames(1);
}

void pressBack(AdsWorld& w) {
    w.engine().input().setKey(Key::Escape, true);
    w.frames(1);
    w.engine().input().setKey(Key::Escape, false);
    w.frames(1);
}

}  // namespace

TEST(SimulatedFlow, WhileACardShowsTheGameBeneathGetsNoInput) {
    AdsWorld w(simulated());
    auto& scene = w.engine().scene();
    auto canvas = scene.create("gameCanvas");
    canvas->add<ui::Canvas>(10);
    canvas->add<ui::UiRect>(ui::UiRectDef{.stretch = true});
    auto counter = canvas->add<BackCounter>();
    auto button = scene.create("gameButton", canvas.get());
    button->add<ui::UiRect>(ui::UiRectDef{.size = {1200, 700}});
    button->add<ui::Image>();
    button->add<ui::Button>()->onClick.bind(*counter, "Click");
    settle(w);

    const glm::vec2 middle = centerOf(w, "gameButton");
    // This first round proves that the button and the back key do reach the counter. Without it,
    // unchanged counts under the card would prove nothing.
    tap(w, middle);
    pressBack(w);
    ASSERT_EQ(counter->clicks, 1);
    ASSERT_EQ(counter->backs, 1);

    w.loader().GameOver_NextAds();
    ASSERT_TRUE(w.sim().showing());
    w.frames(1);
    tap(w, middle);
    pressBack(w);
    w.engine().input().setGamepadButton(GamepadButton::B, true);
    w.frames(1);
    w.engine().input().setGamepadButton(GamepadButton::B, false);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(counter->backs, 1);

    // The card's own close control takes a tap once the countdown is over.
    w.seconds(5.1);
    tap(w, centerOf(w, "adClose"));
    EXPECT_FALSE(w.sim().showing());
    w.frames(1);
    // The counts go from 1 to exactly 2, so input made under the card is dropped and not delivered
    // late.
    tap(w, middle);
    pressBack(w);
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_EQ(counter->backs, 2);
}
