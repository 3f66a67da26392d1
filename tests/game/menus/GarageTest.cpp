// The garage with the game's own vehicles and prices.
#include "TestWorld.h"

#include "game/menus/VehicleSelection.h"
#include "game/state/Scenes.h"

#include <gtest/gtest.h>

using namespace game;
using namespace platform;
using test::TestWorld;
using test::TestWorldDef;

namespace {

// A world already standing in the garage, with the real content loaded. The constructor runs one
// frame before it looks the component up, so tests start from a screen that has updated once.
struct Garage {
    TestWorld w{TestWorldDef{.content = true}};
    VehicleSelection* garage = nullptr;

    Garage() {
        w.start(scenes::CarSelection);
        w.frames(1);
        garage = w.find("vehicleSelection")->get<VehicleSelection>();
    }
    // Looks at the whole chain of parents, so a control that is switched on inside a hidden panel
    // counts as not shown.
    bool shown(std::string_view name) { return w.find(name)->activeInHierarchy(); }
    // Indexes start at 0, while stored keys and object names count from 1: price(1) belongs to
    // Vehicle2 and car_Price2.
    int price(int index) const { return garage->vehiclesPrices[static_cast<std::size_t>(index)]; }
    int coins() { return w.prefs().getInt("TotalEarning", 0); }
};

}  // namespace

TEST(Garage, TheFirstVehicleIsOwnedAndTheArrowsStopAtTheEnds) {
    Garage g;
    EXPECT_EQ(g.w.prefs().getInt("Vehicle1", 0), 1);
    EXPECT_EQ(g.w.services().sleepTimeout(), services::SleepTimeout::NeverSleep);
    ASSERT_EQ(g.garage->count(), 9);
    EXPECT_TRUE(g.shown("playButton"));
    EXPECT_TRUE(g.shown("owned"));
    EXPECT_FALSE(g.shown("buyBtn"));
    EXPECT_FALSE(g.shown("vehicleLockImage"));
    EXPECT_FALSE(g.shown("price"));
    EXPECT_FALSE(g.garage->leftButton->interactable());
    EXPECT_TRUE(g.garage->rightButton->interactable());
    EXPECT_TRUE(g.shown("Spec1") && g.shown("spotLight1"));

    // Nine vehicles need eight steps, from index 0 to index 8. The frame after each press lets the
    // screen follow the new choice before the next one.
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(g.w.press("RightFun"));
        g.w.frames(1);
    }
    EXPECT_EQ(g.garage->activeObjectIdx, 8);
    EXPECT_FALSE(g.garage->rightButton->interactable());
    EXPECT_TRUE(g.garage->leftButton->interactable());
    // A press on a control that is not interactable reports false, so the choice can't run past
    // the last vehicle.
    EXPECT_FALSE(g.w.press("RightFun"));
    EXPECT_TRUE(g.shown("Spec9") && g.shown("spotLight9") && g.shown("car_Price9"));
    // The first vehicle's parts must be gone too, or two sets of specs and lights would show at
    // once.
    EXPECT_FALSE(g.shown("Spec1") || g.shown("spotLight1"));
    EXPECT_EQ(g.garage->price->text(), std::to_string(g.price(8)) + " xp");
    EXPECT_TRUE(g.shown("buyBtn") && g.shown("vehicleLockImage"));
    EXPECT_FALSE(g.shown("playButton") || g.shown("owned"));

    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(g.w.press("LeftFun"));
        g.w.frames(1);
    }
    EXPECT_FALSE(g.garage->leftButton->interactable());
    EXPECT_TRUE(g.garage->rightButton->interactable());
}

TEST(Garage, PricesRiseWithTheClassAndTheSecondVehicleIsOutOfReachAtFirst) {
    Garage g;
    // Starts at 1 because each price is compared with the one before it; the rise must be strict,
    // so equal prices fail.
    for (int i = 1; i < 9; ++i)
        EXPECT_GT(g.price(i), g.price(i - 1)) << i;
    EXPECT_GT(g.price(1), 2000) << "the starting coins buy nothing yet";
}

TEST(Garage, BuyingTakesExactlyThePriceAndOneCoinLessOpensTheNotice) {
    Garage g;
    g.w.press("RightFun");
    g.w.frames(1);
    const int cost = g.price(1);

    // One coin below the price is the closest balance that must be refused, and it makes the
    // shortfall in the message exactly 1.
    g.w.prefs().setInt("TotalEarning", cost - 1);
    ASSERT_TRUE(g.w.press("UnlockVehicle"));
    EXPECT_TRUE(g.garage->isInsuff);
    EXPECT_TRUE(g.shown("insuficientCash"));
    EXPECT_EQ(g.w.find("shortfall")->get<ui::Text>()->text(),
              "You need 1 xp more to buy this one.");
    // A refused purchase changes neither the coins nor the ownership.
    EXPECT_EQ(g.coins(), cost - 1);
    EXPECT_EQ(g.w.prefs().getInt("Vehicle2", 0), 0);
    g.w.key(Key::Escape);
    // Thirty frames leave time for a scene change to show, had the back key started one.
    g.w.frames(30);
    EXPECT_EQ(g.w.scene().name(), scenes::CarSelection) << "the back key waits for OK";
    EXPECT_TRUE(g.shown("insuficientCash"));
    ASSERT_TRUE(g.w.press("OKFun"));
    EXPECT_FALSE(g.garage->isInsuff);
    EXPECT_FALSE(g.shown("insuficientCash"));

    // The other side of the limit: a balance equal to the price is enough and leaves 0.
    g.w.prefs().setInt("TotalEarning", cost);
    ASSERT_TRUE(g.w.press("UnlockVehicle"));
    EXPECT_EQ(g.coins(), 0);
    EXPECT_EQ(g.w.prefs().getInt("Vehicle2", 0), 1);
    // The lock is checked before any frame has run, so the purchase itself must hide it; the other
    // controls are checked after the next frame.
    EXPECT_FALSE(g.shown("vehicleLockImage"));
    g.w.frames(1);
    EXPECT_TRUE(g.shown("owned") && g.shown("playButton"));
    EXPECT_FALSE(g.shown("buyBtn") || g.shown("car_Price2"));
    EXPECT_EQ(g.garage->totalEarningTxt->text(), "0 xp");

    // Bought: the back key leads home again.
    g.w.key(Key::Escape);
    EXPECT_TRUE(g.w.runUntilScene(scenes::MainMenu));
}

TEST(Garage, PlayChoosesOnlyAnOwnedVehicle) {
    Garage g;
    // Three steps from index 0 reach index 3, the vehicle whose ownership is stored under
    // Vehicle4.
    for (int i = 0; i < 3; ++i) {
        g.w.press("RightFun");
        g.w.frames(1);
    }
    EXPECT_FALSE(g.w.press("Play")) << "the drive control is hidden";
    g.garage->Play();  // and the operation itself refuses
    g.w.frames(1);
    // The default of -1 tells "never written" apart from 0, which is a valid choice, the first
    // vehicle.
    EXPECT_EQ(g.w.prefs().getInt("Vehicle", -1), -1) << "locked: nothing happens";
    EXPECT_FALSE(g.shown("loading"));

    g.w.prefs().setInt("Vehicle4", 3);  // any value but 0 counts as owned
    // Ownership was changed from outside, so the screen needs a frame to bring the drive control
    // back.
    g.w.frames(1);
    ASSERT_TRUE(g.w.press("Play"));
    // What is stored is the index of the vehicle, 3, and not the number 4 in its key.
    EXPECT_EQ(g.w.prefs().getInt("Vehicle", -1), 3);
    EXPECT_TRUE(g.shown("loading"));
    EXPECT_TRUE(g.w.runUntilScene(scenes::LevelSelection));
}

TEST(Garage, TheBackKeyWaitsForTheNoticeAndClosesTheOfferFirst) {
    struct Case {
        bool notice, offer;
        const char* scene;  // where the back key leads
        bool offerAfter;
    };
    // Without notice or offer the key leaves for the main menu; an offer alone is closed and the
    // garage stays. An open notice blocks the key altogether, so in the last case the offer is
    // still there afterwards.
    const Case cases[] = {{false, false, "MainMenu", false},
                          {false, true, "CarSelection", false},
                          {true, false, "CarSelection", false},
                          {true, true, "CarSelection", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notice ? "notice " : "") + (c.offer ? "offer" : ""));
        Garage g;
        if (c.offer) g.garage->OnFreeCashPanel();
        if (c.notice) g.garage->UnlockVehicle();  // vehicle 0 is owned: the notice opens
        g.w.key(Key::Escape);
        g.w.frames(40);
        EXPECT_EQ(g.w.scene().name(), c.scene);
        // The garage's state is compared only while its scene is still the current one; in the
        // first case the key has already led away.
        if (g.w.scene().name() == scenes::CarSelection) {
            EXPECT_EQ(g.garage->isFreeCash, c.offerAfter);
            EXPECT_EQ(g.shown("freeCashPanel"), c.offerAfter);
            EXPECT_EQ(g.garage->isInsuff, c.notice);
        }
    }
}

TEST(Garage, EveryButtonClicksAudiblyTheDriveButtonToo) {
    // The drive button is bound to the garage's own Play; the click sound must not
    // take that for a click already bound.
    Garage g;
    for (ui::Button* b : g.w.scene().componentsOf<ui::Button>(true))
        EXPECT_TRUE(b->onClick.boundTo("PlaySound")) << b->gameObject().name();
    // Both handlers must sit on the same button: the click sound is added beside the operation and
    // does not replace it.
    EXPECT_TRUE(g.garage->playButton->get<ui::Button>()->onClick.boundTo("Play"));
}
