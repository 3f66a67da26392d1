// Where the pieces sit in the game: the pop-up over the main menu on its third visit,
// the card in the garage once it has something to show.
#include "PromoFixture.h"
#include "TestWorld.h"

#include "game/state/Scenes.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace test {
namespace {

using platform::net::test::CannedAnswer;

class PromoPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        server.answer("/icon.png", CannedAnswer{.body = pngOf(0x30c0a0)});
        server.answer("/d.json",
                      CannedAnswer{.body = descriptorText(1, {{"Tow Town", server.url("/icon.png"),
                                                               "com.example.tow"}})});
        world.engine().services().provide(http);
    }
    // Members are destroyed in reverse order, so the world goes first, while the client and the
    // server its requests depend on still exist.
    platform::net::test::TestHttpServer server;
    platform::net::HttpClient http;
    TestWorld world;
};

TEST_F(PromoPlacement, PopupOpensOnTheThirdMenuVisitOnceAndCloses) {
    world.start(game::scenes::Splash);
    for (int visit = 1; visit <= 4; ++visit) {
        world.engine().scenes().load(game::scenes::MainMenu);
        ASSERT_TRUE(world.runUntilScene(game::scenes::MainMenu));
        // Set anew on each visit, since loading the menu builds new handlers.
        for (auto* h : world.scene().componentsOf<game::promotion::CrossPromoHandler>())
            h->configFileUrl = server.url("/d.json");
        // At least five frames are stepped, because the request may not be in flight yet when
        // first counted. The cap of 3000 passes, each sleeping a millisecond, ends the wait if a
        // download hangs.
        for (int i = 0; i < 3000 && (http.downloadsInFlight() > 0 || i < 5); ++i) {
            world.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        world.frames(3);
        const bool open = world.find("PromoWindow")->activeSelf();
        // Visits 1, 2 and 4 must find the window closed; the fourth shows that it does not come
        // back after being closed.
        EXPECT_EQ(open, visit == 3) << "visit " << visit;
        if (open) {
            EXPECT_TRUE(world.press("ClosePromoPopup"));
            world.frames(1);
            EXPECT_FALSE(world.find("PromoWindow")->activeSelf());
        }
    }
}

TEST_F(PromoPlacement, GarageCardWaitsForSomethingToShow) {
    // The card is given no descriptor address here, so the app that SetUp() serves does not reach
    // it.
    world.start(game::scenes::CarSelection);
    world.frames(2);
    EXPECT_FALSE(world.find("nativeAdCard")->activeSelf());  // no address, no cache
}

}  // namespace
}  // namespace test
