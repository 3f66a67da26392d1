// The main menu: first start, the back key over its panel flags, the ways out.
#include "TestWorld.h"

#include "game/menus/MainManager.h"
#include "game/menus/Screens.h"
#include "game/monetisation/AdsLoader.h"
#include "game/state/Scenes.h"
#include "platform/core/Log.h"
#include "platform/services/RecordingLauncher.h"
#include "platform/ui/PunchScale.h"

#include <gtest/gtest.h>

using namespace game;
using namespace platform;
using test::TestWorld;

namespace {

MainManager& menuOf(TestWorld& w) {
    return *w.find("mainManager")->get<MainManager>();
}

// Looks at the object's own switch only and ignores its parents, unlike a check of the whole
// hierarchy.
bool shown(TestWorld& w, std::string_view name) {
    return w.find(name)->activeSelf();
}

// The cast is to a reference, so a world with any other launcher throws std::bad_cast here and
// does not return an empty list.
const std::vector<std::string>& opened(TestWorld& w) {
    return dynamic_cast<services::RecordingLauncher&>(w.services().launcher()).openedAddresses();
}

}  // namespace

TEST(MainMenu, AFreshStartGivesTwoThousandCoinsAndAsksUntilThePolicyIsAccepted) {
    TestWorld w;
    w.start(scenes::MainMenu);
    w.frames(1);
    EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), 2000);
    EXPECT_EQ(w.find("totalCoin")->get<ui::Text>()->text(), "2000 xp");
    EXPECT_EQ(w.find("settingCoin")->get<ui::Text>()->text(), "2000 xp");
    EXPECT_TRUE(shown(w, "privacyPolicyPanel"));
    // The panel can therefore be visible while the menu counts no panel as open, which decides
    // what the back key does at a first start.
    EXPECT_FALSE(menuOf(w).isPrivacyPolicy) << "the notice at start sets no flag";
    EXPECT_EQ(w.prefs().getFloat("MusicChange", 0.0f), 0.5f);
    EXPECT_EQ(w.prefs().getFloat("ClickChange", 0.0f), 0.5f);

    // Coins earned before accepting go back to 2000 at the next start.
    w.prefs().setInt("TotalEarning", 2350);
    // Loading the menu again stands for the next start of the game, with the stored values kept.
    w.engine().scenes().load(scenes::MainMenu);
    w.frames(2);
    EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), 2000);

    // Accepting writes FirstTime, and from then on a start leaves the balance alone: the same 2350
    // that was reset above survives below.
    ASSERT_TRUE(w.press("OnPrivacyPolicyAccept"));
    EXPECT_EQ(w.prefs().getInt("FirstTime", 0), 1);
    EXPECT_FALSE(shown(w, "privacyPolicyPanel"));
    w.prefs().setInt("TotalEarning", 2350);
    w.engine().scenes().load(scenes::MainMenu);
    w.frames(2);
    EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), 2350);
    EXPECT_FALSE(shown(w, "privacyPolicyPanel"));
}

TEST(MainMenu, TheBackKeyActsOnExactlyOneOpenPanelAndOpensTheExitDialogOnNone) {
    // One bit for each panel, so a set of open panels is a sum: Setting | Privacy is 2 + 4 = 6,
    // which is also how the trace names the case.
    enum Flag { Exit = 1, Setting = 2, Privacy = 4, FreeCash = 8 };
    struct Case {
        int flags;
        int after;              // the flags the back key leaves
        const char* exitShown;  // "yes"/"no": the exit dialog afterwards
    };
    // The rule over the flags: none set opens the exit dialog, exactly one set closes that panel,
    // and two or more leave everything as it is.
    const Case cases[] = {
        {0, Exit, "yes"},
        {Exit, 0, "no"},
        {Setting, 0, "no"},
        {Privacy, 0, "no"},
        {FreeCash, 0, "no"},
        {Setting | Privacy, Setting | Privacy, "no"},
        {Exit | FreeCash, Exit | FreeCash, "yes"},
        {Exit | Setting | Privacy | FreeCash, Exit | Setting | Privacy | FreeCash, "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TestWorld w;
        // Keeps the first-start notice away; otherwise the privacy panel would be visible in cases
        // that never opened it.
        w.prefs().setInt("FirstTime", 1);
        w.start(scenes::MainMenu);
        w.frames(1);
        MainManager& menu = menuOf(w);
        // Open the panels as their controls would (the flags and what they show).
        if (c.flags & Exit) {
            // The flag and the panel are set by hand and together, since the key goes by the flag
            // while the check below looks at the panel.
            menu.isExit = true;
            menu.exitpanel->setActive(true);
        }
        if (c.flags & Setting) menu.OnSetting();
        if (c.flags & Privacy) menu.OnPrivacyPolicy();
        if (c.flags & FreeCash) menu.OnFreeCashPanel();
        w.key(Key::Escape);
        // Packs the menu's four separate flags back into the same bits, so that one comparison
        // covers them all.
        const int after = (menu.isExit ? Exit : 0) | (menu.isSetting ? Setting : 0) |
                          (menu.isPrivacyPolicy ? Privacy : 0) | (menu.isFreeCash ? FreeCash : 0);
        EXPECT_EQ(after, c.after);
        // Turning one side into a std::string makes this compare the text and not the addresses of
        // two literals.
        EXPECT_EQ(shown(w, "exitpanel") ? "yes" : "no", std::string(c.exitShown));
        EXPECT_EQ(shown(w, "settingPanel"), (c.after & Setting) != 0);
        EXPECT_EQ(shown(w, "privacyPolicyPanel"), (c.after & Privacy) != 0);
        EXPECT_EQ(shown(w, "freeCashPanel"), (c.after & FreeCash) != 0);
        // Closing the privacy panel with the key must not disturb the stored acceptance.
        EXPECT_EQ(w.prefs().getInt("FirstTime", 0), 1);
        EXPECT_EQ(w.scene().name(), scenes::MainMenu);
    }
}

TEST(MainMenu, TheBackKeyClosesTheWindowsOverTheMenuBeforeItOpensTheExitDialog) {
    TestWorld w;
    w.prefs().setInt("FirstTime", 1);
    w.start(scenes::MainMenu);
    w.frames(1);
    // The more-games list is open and the cross-promotion pop-up came up over it.
    w.find("moreAppsPanel")->setActive(true);
    // These two windows are switched on directly and set none of the menu's flags, so going by the
    // flags alone the first press would already open the exit dialog.
    w.find("PromoWindow")->setActive(true);

    w.key(Key::Escape);
    EXPECT_FALSE(shown(w, "PromoWindow"));
    EXPECT_TRUE(shown(w, "moreAppsPanel"));
    EXPECT_FALSE(shown(w, "exitpanel"));
    // One press closes one window, the upper one first; the exit dialog comes only with the third.
    w.key(Key::Escape);
    EXPECT_FALSE(shown(w, "moreAppsPanel"));
    EXPECT_FALSE(shown(w, "exitpanel"));
    EXPECT_FALSE(menuOf(w).isExit);
    w.key(Key::Escape);
    EXPECT_TRUE(shown(w, "exitpanel"));
}

TEST(MainMenu, OnlyTheExitControlPopsTheDialogInAndTheBackKeyClosesIt) {
    TestWorld w;
    w.start(scenes::MainMenu);
    w.frames(1);
    // The card inside the panel is what pops in, so the animation is looked for on this child and
    // not on the panel.
    GameObject& card = w.find("exitpanel")->child(0);
    w.key(Key::Escape);
    ASSERT_TRUE(shown(w, "exitpanel"));
    // The component may not be there before the first pop-in, so it is tested before it is asked
    // whether it runs.
    EXPECT_FALSE(card.get<ui::PunchScale>() && card.get<ui::PunchScale>()->running());
    w.key(Key::Escape);
    EXPECT_FALSE(shown(w, "exitpanel"));
    // Over the notice of the first start the back key opens the dialog; closing it
    // leaves the notice.
    EXPECT_TRUE(shown(w, "privacyPolicyPanel"));

    // The same dialog opened by its control: now the component must exist and be running.
    ASSERT_TRUE(w.press("OnExit"));
    EXPECT_TRUE(shown(w, "exitpanel"));
    ASSERT_NE(card.get<ui::PunchScale>(), nullptr);
    EXPECT_TRUE(card.get<ui::PunchScale>()->running());
    ASSERT_TRUE(w.press("OnExitYes"));
    EXPECT_TRUE(w.services().quitRequested());
}

TEST(MainMenu, PlaySettingsRatingAndMoreGames) {
    TestWorld w;
    w.prefs().setInt("FirstTime", 1);
    // Stored before the start to show that it is overwritten: while the settings have never been
    // opened, the menu puts 0.5 back.
    w.prefs().setFloat("MusicChange", 0.25f);
    w.start(scenes::MainMenu);
    w.frames(1);
    EXPECT_EQ(w.prefs().getFloat("MusicChange", 0.0f), 0.5f) << "until the settings were opened";

    ASSERT_TRUE(w.press("OnSetting"));
    // Opening the settings sets Sound to 1, the mark that makes later starts keep the stored
    // volumes.
    EXPECT_EQ(w.prefs().getInt("Sound", 0), 1);
    EXPECT_TRUE(shown(w, "settingPanel"));
    ASSERT_TRUE(w.press("OnSettingNo"));
    EXPECT_FALSE(shown(w, "settingPanel"));

    ASSERT_TRUE(w.press("OnRateUS"));
    ASSERT_TRUE(w.press("OnMoreGame"));
    EXPECT_EQ(screens::rateAddress(), "market://details?id=com.curbside.parking");
    // The count is asserted first because the lines below index the list.
    ASSERT_EQ(opened(w).size(), 2u);
    EXPECT_EQ(opened(w)[0], "https://play.google.com/store/apps/details?id=com.curbside.parking")
        << "market://details?id= and the package id, as the store's web page";
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with https.
    EXPECT_EQ(opened(w)[1].rfind("https://", 0), 0u);

    // From now on the menu applies the stored volumes.
    w.prefs().setFloat("MusicChange", 0.25f);
    w.engine().scenes().load(scenes::MainMenu);
    w.frames(2);
    // 0.25 and 0.5 have exact binary values, so comparing the floats for equality is sound here.
    EXPECT_EQ(w.prefs().getFloat("MusicChange", 0.0f), 0.25f);
    EXPECT_EQ(menuOf(w).Music->volume(), 0.25f);

    ASSERT_TRUE(w.press("OnPlay"));
    EXPECT_TRUE(shown(w, "loading"));
    EXPECT_TRUE(w.runUntilScene(scenes::CarSelection));
}

TEST(MainMenu, ANegativeBalanceShowsAsNothingWithOneErrorLine) {
    TestWorld w;
    w.prefs().setInt("FirstTime", 1);
    w.prefs().setInt("TotalEarning", -40);
    log::clearHistory();
    w.start(scenes::MainMenu);
    // Five frames of showing the balance must still give a single error line, so the report may
    // not repeat with each update.
    w.frames(5);
    EXPECT_EQ(w.find("totalCoin")->get<ui::Text>()->text(), "0 xp");
    EXPECT_EQ(log::count("\"TotalEarning\" is -40"), 1u);
    // The 0 is only for display: the stored -40 is neither raised nor replaced.
    EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), -40) << "showing it changes nothing";
}
