// The cross-promotion's edge cases, run alike for the pop-up, the native ad card and the
// more-apps list against a local server: runs of the game one after another over one
// data folder.
#include "PromoFixture.h"

#include "platform/core/Log.h"
#include "platform/net/TestHttpServer.h"
#include "platform/services/AppServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace test {
namespace {

using platform::net::test::CannedAnswer;
using platform::net::test::TestHttpServer;
namespace log = platform::log;

// The file is opened in binary so that descriptors and PNG bytes compare exactly. A file that is
// missing gives an empty string, so comparing it with served text fails instead of throwing.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The count covers the log since the last clearHistory(), so a test that wants the errors of one
// run clears the history just before it.
std::size_t errorLines() {
    std::size_t n = 0;
    for (const auto& l : log::history())
        n += l.severity == log::Severity::Error ? 1 : 0;
    return n;
}

// Each test gets its own folder and server, and both outlast the runs inside it. A run therefore
// finds the cache and icons its predecessor left, and the server's request counts add up over the
// runs.
class PromoEdgeCases : public ::testing::TestWithParam<PromoKind> {
protected:
    void SetUp() override {
        // The log history is shared by the whole process; without this, a message from an earlier
        // test could satisfy logged().
        log::clearHistory();
        std::random_device rd;
        // The random suffix keeps test processes running side by side out of each other's folders.
        folder =
            std::filesystem::temp_directory_path() / ("curbside-promo-" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
    }
    // The runs are locals of the test body, so they are gone before their folder is deleted.
    void TearDown() override { std::filesystem::remove_all(folder); }

    const game::promotion::PromoFeed& feed() const { return feedOf(GetParam()); }
    std::filesystem::path cache() const { return folder / std::string(feed().cacheFile); }
    std::filesystem::path icon(int i) const {
        return folder / (std::string(feed().iconPrefix) + std::to_string(i) + ".png");
    }
    bool logged(std::string_view text) const {
        return log::contains(std::string(feed().logPrefix) + std::string(text));
    }

    // n apps with working icons; the server answers the descriptor at /d.json.
    std::vector<PromoApp> apps(int n, int firstIcon = 0) {
        std::vector<PromoApp> out;
        for (int i = 0; i < n; ++i) {
            // firstIcon moves only the address: apps(3, 10) serves /icon/10.png to /icon/12.png,
            // while titles and ids still begin at App 0. This lets a test tell the requests of two
            // lists apart.
            const std::string path = "/icon/" + std::to_string(firstIcon + i) + ".png";
            // The colour goes by position in the list: 0x204060 for the first app, 0x305070 for
            // the second.
            server.answer(path, CannedAnswer{.body = pngOf(0x204060u + 0x101010u * i)});
            out.push_back({"App " + std::to_string(i), server.url(path),
                           "com.example.app" + std::to_string(i)});
        }
        return out;
    }
    std::string serve(int version, const std::vector<PromoApp>& list) {
        const std::string text = descriptorText(version, list);
        // A later call answers at the same address, which is how a test publishes a new version
        // between two runs.
        server.answer("/d.json", CannedAnswer{.body = text});
        return text;
    }
    // The run comes back settled but alive. A call whose result is dropped destroys it at the end
    // of that statement, which is how the tests end one run before starting the next.
    std::unique_ptr<PromoRun> run(bool offline = false) {
        auto r = std::make_unique<PromoRun>(GetParam(), folder, server.url("/d.json"), offline);
        r->settle();
        return r;
    }
    // Adds up the icon requests of all the runs so far in the test, not just the latest one.
    std::size_t iconRequests() const {
        std::size_t n = 0;
        for (const auto& p : server.requests())
            n += p.starts_with("/icon/") ? 1 : 0;
        return n;
    }
    // What a fill of the list shows for these apps, by kind.
    bool showsOneOf(const std::string& shown, const std::vector<PromoApp>& list) const {
        // The list has to show every title in order, as in "App 0,App 1". The other two may show
        // whichever app was chosen, and because a hidden image puts "hidden:" before the id, a
        // match also proves that the image is visible.
        if (GetParam() == PromoKind::MoreApps) {
            std::string all;
            for (const auto& a : list)
                all += (all.empty() ? "" : ",") + a.title;
            return shown == all;
        }
        for (const auto& a : list)
            if (shown == a.id) return true;
        return false;
    }

    std::filesystem::path folder;
    TestHttpServer server;
};

TEST_P(PromoEdgeCases, FirstRunOnlineDownloadsOnceAndShowsOneApp) {
    const auto list = apps(5);
    const std::string text = serve(3, list);
    auto first = run();

    EXPECT_EQ(server.count("/d.json"), 1u);
    EXPECT_TRUE(logged("First time file load"));
    EXPECT_EQ(iconRequests(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::filesystem::exists(icon(i))) << i;
    EXPECT_EQ(readFile(cache()), text);
    EXPECT_TRUE(showsOneOf(first->shown(), list)) << first->shown();
    // With no cache in the folder, the only fill is the one after the download.
    EXPECT_EQ(first->handler().fills(), 1);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_P(PromoEdgeCases, SecondRunWithTheSameVersionShowsTheCacheAndChecksOnce) {
    const auto list = apps(5);
    serve(3, list);
    run();
    // Cleared so that the message looked for below can only come from the second run.
    log::clearHistory();

    // Built directly because run() would settle it, and the check below has to look after a single
    // frame.
    PromoRun second(GetParam(), folder, server.url("/d.json"));
    second.world().frames(1);
    // Filled from the cache before the server could answer.
    EXPECT_TRUE(showsOneOf(second.shown(), list)) << second.shown();
    second.settle();
    // One request per run.
    EXPECT_EQ(server.count("/d.json"), 2u);
    EXPECT_TRUE(logged("Downloaded version is not new."));
    EXPECT_EQ(iconRequests(), 5u);  // none again
    // The single fill is the cache's; an equal version must not cause another.
    EXPECT_EQ(second.handler().fills(), 1);
}

TEST_P(PromoEdgeCases, NewerShorterListDeletesTheIconsPastItsEndAndFetchesTheRestAgain) {
    serve(3, apps(5));
    run();
    // Icon addresses 10 to 12 are new to the server, so a request for them can only come from this
    // list. On disk the icons are still named by position, 0 to 2, which leaves files 3 and 4 to
    // be deleted.
    const auto shorter = apps(3, 10);
    const std::string text = serve(4, shorter);

    auto second = run();
    EXPECT_FALSE(std::filesystem::exists(icon(3)));
    EXPECT_FALSE(std::filesystem::exists(icon(4)));
    for (int i = 10; i < 13; ++i)
        EXPECT_EQ(server.count("/icon/" + std::to_string(i) + ".png"), 1u) << i;
    // Icon 0 has the same colour in both lists, so this checks that the file is whole; the request
    // counts above are what show the new fetch.
    EXPECT_EQ(readFile(icon(0)), pngOf(0x204060u));
    EXPECT_EQ(readFile(cache()), text);
    EXPECT_EQ(second->handler().fills(), 2);  // the cache's, then the new list's
    EXPECT_TRUE(showsOneOf(second->shown(), shorter)) << second->shown();
}

TEST_P(PromoEdgeCases, LowerVersionIsDiscardedLikeAnEqualOne) {
    const std::string kept = serve(3, apps(2));
    run();
    // Version 2 is below the cached 3. The icons start at 20 so that one request for /icon/20.png
    // would reveal that the list was used.
    serve(2, apps(4, 20));
    auto second = run();
    EXPECT_TRUE(logged("Downloaded version is not new."));
    EXPECT_EQ(readFile(cache()), kept);
    EXPECT_EQ(server.count("/icon/20.png"), 0u);
}

TEST_P(PromoEdgeCases, TheRunningAppIsNotAdvertisedToItself) {
    auto list = apps(1);
    list[0].id = std::string(platform::services::AppServices::packageId());
    serve(1, list);
    auto r = run();
    if (GetParam() == PromoKind::MoreApps) {
        EXPECT_EQ(r->shown(), "");  // the fill ran, no row came of it
        EXPECT_FALSE(r->world().find("moreAppsButton")->activeSelf());
    } else {
        // The app is still chosen and counted as a fill; only its image is hidden.
        EXPECT_EQ(r->shown(), "hidden:" + list[0].id);
        // The button still opens the page of the app chosen.
        EXPECT_TRUE(r->clickPlay());
        // An ASSERT, because the next line indexes the first address.
        ASSERT_EQ(r->opened().size(), 1u);
        EXPECT_TRUE(r->opened()[0].ends_with("id=" + list[0].id)) << r->opened()[0];
    }
}

TEST_P(PromoEdgeCases, OfflineWithACacheShowsTheCacheAndOnlyTheTransportError) {
    const auto list = apps(3);
    serve(1, list);
    run();
    log::clearHistory();
    auto offline = run(true);
    EXPECT_TRUE(showsOneOf(offline->shown(), list)) << offline->shown();
    // The failed descriptor request is the one error; showing the apps from the cache adds none.
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_TRUE(logged("WWW error: no network"));
}

TEST_P(PromoEdgeCases, UnreadableCacheIsReplacedByTheRunsCheck) {
    { std::ofstream(cache()) << "{\"Version\": 2, \"AppsList-Android\": ["; }
    const auto list = apps(2);
    // Version 1 is lower than the 2 in the broken cache, yet it is taken: a cache that does not
    // parse gives no version to compare with.
    const std::string text = serve(1, list);
    auto r = run();
    EXPECT_TRUE(logged("Json parse error"));
    EXPECT_TRUE(logged("desciptor is NULL"));
    // The check still goes out, and a good descriptor takes the broken one's place.
    EXPECT_EQ(server.count("/d.json"), 1u);
    EXPECT_EQ(readFile(cache()), text);
    EXPECT_TRUE(showsOneOf(r->shown(), list)) << r->shown();
}

TEST_P(PromoEdgeCases, FailedIconsAreLoggedAndTheOthersStillCome) {
    auto list = apps(3);
    list[1].iconPath = server.url("/missing.png");  // 404
    // This answer arrives with success, so it gets past the transport and is stopped only when the
    // bytes are read as an image.
    server.answer("/garbage.png", CannedAnswer{.body = "GIF89a but not really"});
    list[2].iconPath = server.url("/garbage.png");
    serve(1, list);
    auto r = run();
    EXPECT_TRUE(logged("WWW error: HTTP 404"));
    EXPECT_TRUE(logged("icon 2 is not an image"));
    // One line for the 404 and one for the bytes that are no image. Neither leaves a file, and the
    // good icon keeps its position 0.
    EXPECT_EQ(log::count(std::string(feed().logPrefix) + "Failded to load image"), 2u);
    EXPECT_TRUE(std::filesystem::exists(icon(0)));
    EXPECT_FALSE(std::filesystem::exists(icon(1)));
    EXPECT_FALSE(std::filesystem::exists(icon(2)));
}

TEST_P(PromoEdgeCases, ChosenAppWithoutAnIconShowsNothingNew) {
    auto list = apps(1);
    list[0].iconPath = server.url("/missing.png");
    serve(1, list);
    auto r = run();
    if (GetParam() == PromoKind::MoreApps) {
        // A row without its icon, still with its store button.
        EXPECT_EQ(r->shown(), "App 0");
        EXPECT_FALSE(r->world().find("moreAppsIcon1")->activeSelf());
    } else {
        // A counted fill without a visible image would read at least "hidden:", so an empty string
        // means that no fill was counted.
        EXPECT_EQ(r->shown(), "");
        EXPECT_TRUE(logged("icon 0 cannot be shown: there is no icon file"));
        EXPECT_TRUE(r->clickPlay());
        EXPECT_TRUE(r->opened().empty());  // not wired to anything yet
    }
}

TEST_P(PromoEdgeCases, EmptyListShowsNothingAndSaysSo) {
    serve(1, {});
    auto r = run();
    EXPECT_EQ(r->shown(), "");
    EXPECT_TRUE(logged("the descriptor lists no apps; there is nothing to show"));
    EXPECT_EQ(server.count("/d.json"), 1u);
}

TEST_P(PromoEdgeCases, BadDescriptorIsRefusedAndTheCacheStays) {
    const auto list = apps(2);
    const std::string kept = serve(1, list);
    run();
    // The cases are a version as text, a fractional one, an object in place of the list, a title
    // that is a number, no list at all, and arrays nested 100000 deep. Where a version is given it
    // is above the cached 1, so the refusal comes from the form and not from the version check.
    const std::vector<std::string> bad = {
        R"({"Version": "2", "AppsList-Android": []})",
        R"({"Version": 2.5, "AppsList-Android": []})",
        R"({"Version": 2, "AppsList-Android": {"AppTitle": "x"}})",
        R"({"Version": 2, "AppsList-Android": [{"AppTitle": 7, "IconUrl": "http://x/", "Id": "a"}]})",
        R"({"Version": 2})",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const auto& text : bad) {
        // Without this, the messages of the previous case would satisfy the checks of the next.
        log::clearHistory();
        server.answer("/d.json", CannedAnswer{.body = text});
        run();
        // Only the first 80 characters are printed, as the nested case is 200000 long.
        EXPECT_TRUE(logged("Json parse error")) << text.substr(0, 80);
        EXPECT_TRUE(logged("Error parsing downloaded descriptor file")) << text.substr(0, 80);
        EXPECT_EQ(readFile(cache()), kept);
    }
}

TEST_P(PromoEdgeCases, OnlyHttpAddressesAndPlainPackageIdsAreUsed) {
    auto list = apps(1);
    // The & and = would add a parameter to a store address built from this id. The click still
    // reaches a button, but no address is opened.
    list[0].id = "com.example&evil=1";
    serve(1, list);
    auto r = run();
    EXPECT_TRUE(logged("the app id \"com.example%26evil%3D1\" is not a package name"));
    EXPECT_TRUE(r->clickPlay());
    EXPECT_TRUE(r->opened().empty());
    // The first run ends here, before its folder is read and handed to the next one.
    r.reset();

    const std::string before = readFile(icon(0));
    list[0].iconPath = "file:///etc/passwd";
    // The version goes up to 2 so that the list is accepted and its icon fetch is tried; an equal
    // version would be discarded first.
    serve(2, list);
    log::clearHistory();
    run();
    EXPECT_TRUE(logged("WWW error: unsupported address scheme"));
    EXPECT_EQ(readFile(icon(0)), before);  // the icon it had stays
}

TEST_P(PromoEdgeCases, OversizedDescriptorIsATransportError) {
    // The body is one byte over the limit and holds only spaces. It is refused for its size,
    // before parsing, and nothing reaches the cache.
    server.answer("/d.json",
                  CannedAnswer{.body = std::string(
                                   game::promotion::CrossPromoDescriptor::maxBytes + 1, ' ')});
    auto r = run();
    EXPECT_TRUE(logged("WWW error: answer larger than 1048576 bytes"));
    EXPECT_FALSE(std::filesystem::exists(cache()));
}

// The last argument names each instance after its kind. GoogleTest accepts only unique names of
// letters, digits and underscores here, so a new kind needs its own case in kindName().
INSTANTIATE_TEST_SUITE_P(AllThree, PromoEdgeCases,
                         ::testing::Values(PromoKind::Popup, PromoKind::NativeAd,
                                           PromoKind::MoreApps),
                         [](const auto& info) { return kindName(info.param); });

}  // namespace
}  // namespace test
