/*
 * Exercises the services a game asks of its platform: platform name, reachability, quitting,
 * opening addresses, the data folder and random numbers. Most tests get their services from
 * make(), which puts a recording launcher in place of a real one and keeps the data folder inside
 * a scratch directory. Time and the network probe can be replaced through the config, so caching
 * is tested without waiting. Refusals are checked twice, by the false result and by the error line
 * in the log.
 */
#include "platform/services/AppServices.h"

#include "BuildSettings.h"
#include "platform/services/RecordingLauncher.h"
#include "platform/services/SpawnLauncher.h"
#include "platform/services/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace platform::services {
namespace {

using namespace std::chrono_literals;
using test::errorsWith;
using test::TempFolder;

TEST(PlatformNames, RoundTripAndRejectOthers) {
    for (Platform p : {Platform::Linux, Platform::Android, Platform::IOS}) {
        EXPECT_EQ(parsePlatform(toString(p)), p);
    }
    EXPECT_EQ(toString(Platform::IOS), "ios");
    // Parsing ignores case but wants the whole name: a prefix, a longer word or a trailing space
    // gives no platform.
    EXPECT_EQ(parsePlatform("Android"), Platform::Android);
    for (std::string_view bad : {"", "windows", "linux ", "io", "iosx"}) {
        EXPECT_EQ(parsePlatform(bad), std::nullopt) << bad;
    }
}

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override { log::clearHistory(); }

    // Services with a recording launcher whose log the test can read.
    AppServices make(ServicesConfig config = {}) {
        // Without this default a test would work in the user's real data folder.
        if (config.dataDir.empty()) config.dataDir = folder.path() / "data";
        auto launcher = std::make_unique<RecordingLauncher>();
        // The pointer is taken before ownership moves into the services. It is valid only as long
        // as they live, and the next make() points it at the new launcher.
        recorded = launcher.get();
        return AppServices(std::move(config), std::move(launcher));
    }

    TempFolder folder;
    RecordingLauncher* recorded = nullptr;
};

TEST_F(AppServicesTest, PlatformIsOverridableAndPackageIdComesFromTheBuild) {
    EXPECT_EQ(make().runningPlatform(), builtPlatform());
    EXPECT_EQ(make({.platform = Platform::Android}).runningPlatform(), Platform::Android);
    EXPECT_EQ(AppServices::packageId(), build::packageId);
    EXPECT_FALSE(AppServices::packageId().empty());
}

TEST_F(AppServicesTest, ReachabilityFollowsOfflineAndCachesTheProbe) {
    int probes = 0;
    bool up = true;
    // A hand-driven clock, advanced by the test alone. The services read it, the counter and the
    // flag by reference, so all three are declared before them.
    std::chrono::steady_clock::time_point now{};
    auto services = make({.reachabilityCacheTime = 100ms,
                          .interfaceProbe =
                              [&] {
                                  ++probes;
                                  return up;
                              },
                          .clock = [&] { return now; }});
    // The first call probes at 0 ms and the other 49 use the cached answer; the clock ends at 50
    // ms.
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_EQ(services.reachability(), Reachability::ViaLocalAreaNetwork);
        now += 1ms;
    }
    EXPECT_EQ(probes, 1);

    up = false;
    now += 49ms;                                                            // 99 ms after the probe
    EXPECT_EQ(services.reachability(), Reachability::ViaLocalAreaNetwork);  // still cached
    // The answer is now exactly 100 ms old, which already counts as expired, so the second probe
    // runs and sees the network down.
    now += 1ms;
    EXPECT_EQ(services.reachability(), Reachability::NotReachable);
    EXPECT_EQ(probes, 2);

    up = true;
    services.setOffline(true);
    // The last answer is 120 ms old, so an online service would probe here.
    now += 120ms;
    EXPECT_EQ(services.reachability(), Reachability::NotReachable);
    EXPECT_EQ(probes, 2);  // offline does not even look
    services.setOffline(false);
    // With offline lifted the old answer has expired, so a new probe finds the network up.
    EXPECT_EQ(services.reachability(), Reachability::ViaLocalAreaNetwork);
}

TEST_F(AppServicesTest, OfflineFromTheConfigAndTheRealProbeRuns) {
    EXPECT_EQ(make({.offline = true}).reachability(), Reachability::NotReachable);
    // The machine's answer is whatever it is; asking must work and be stable within the cache.
    auto services = make();
    const Reachability first = services.reachability();
    EXPECT_EQ(services.reachability(), first);
}

TEST_F(AppServicesTest, QuitCallsTheHandlerOnce) {
    auto services = make();
    int calls = 0;
    services.setQuitHandler([&] { ++calls; });
    EXPECT_FALSE(services.quitRequested());
    services.requestQuit();
    // The second request changes nothing: the handler runs once, while the flag stays set.
    services.requestQuit();
    EXPECT_TRUE(services.quitRequested());
    EXPECT_EQ(calls, 1);

    auto noHandler = make();
    // A missing handler is allowed, and the request is still remembered.
    noHandler.requestQuit();
    EXPECT_TRUE(noHandler.quitRequested());
}

TEST_F(AppServicesTest, OpensWebAndStoreAddresses) {
    auto services = make();
    const std::string store(build::storePageUrl);
    struct Case {
        std::string address;
        std::string opened;
    };
    // Web addresses reach the launcher unchanged, with spaces and capitals as given. A market link
    // becomes the store page address plus the package identifier, and further parameters such as
    // the referrer are dropped. In the last case the prefix has 20 characters and the filler 2028,
    // exactly the limit of 2048.
    const std::vector<Case> cases = {
        {"https://example.com/privacy", "https://example.com/privacy"},
        {"http://example.com/a b?c=d", "http://example.com/a b?c=d"},
        {"HTTPS://Example.com/", "HTTPS://Example.com/"},
        {"market://details?id=com.x.y", store + "com.x.y"},
        {"market://details?id=com.curbside.parking_2&referrer=menu",
         store + "com.curbside.parking_2"},
        {"https://example.com/" + std::string(2048 - 20, 'a'),
         "https://example.com/" + std::string(2048 - 20, 'a')},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_TRUE(services.openAddress(c.address)) << c.address;
        expected.push_back(c.opened);
    }
    // Comparing the whole list also shows that each address was opened once and in order.
    EXPECT_EQ(recorded->openedAddresses(), expected);
    EXPECT_EQ(errorsWith("Refusing"), 0u);
}

TEST_F(AppServicesTest, RefusesEverythingElseWithAnErrorLine) {
    auto services = make();
    struct Case {
        std::string address;
        std::string why;
    };
    // Each refusal names its reason. The NUL case passes a length of 21 because a plain literal
    // would end at the NUL and leave a valid address. The long case has 20 + 2029 = 2049
    // characters, one over the limit.
    const std::vector<Case> cases = {
        {"", "has no scheme"},
        {"example.com", "has no scheme"},
        {"://example.com", "has no scheme"},
        {"file:///etc/passwd", "scheme \"file\" is not one the game opens"},
        {"javascript:alert(1)", "scheme \"javascript\" is not one the game opens"},
        {"-h", "has no scheme"},
        {"--help:x", "scheme \"--help\""},
        {"mailto:someone@example.com", "scheme \"mailto\""},
        {"https:", "has no host"},
        {"https://", "has no host"},
        {"https:example.com", "has no host"},
        {"https://example.com/\nX", "contains control characters"},
        {std::string("https://example.com/\0x", 21), "contains control characters"},
        {"https://example.com/\x7f", "contains control characters"},
        {"https://example.com/" + std::string(2048 - 19, 'a'), "longer than 2048 characters"},
        {"market://search?q=cars", "only market://details?id= links"},
        {"market://details?id=", "not a package identifier"},
        {"market://details?id=com.x;rm -rf", "not a package identifier"},
        {"market://details?id=../../x", "not a package identifier"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the single error counted below belongs to this address.
        log::clearHistory();
        EXPECT_FALSE(services.openAddress(c.address)) << c.address;
        EXPECT_EQ(errorsWith("Refusing to open address", c.why), 1u) << c.address;
    }
    EXPECT_TRUE(recorded->openedAddresses().empty());
}

TEST_F(AppServicesTest, LoggedRefusalsEscapeControlCharactersAndStayShort) {
    auto services = make();
    services.openAddress("ftp://x/\r\nforged line");
    // Carriage return and newline are logged as visible escapes, so an address can't start a log
    // line of its own.
    EXPECT_EQ(errorsWith("ftp://x/\\x0d\\x0aforged line"), 1u);
    services.openAddress("https://example.com/" + std::string(5000, 'a'));
    const auto lines = log::history();
    ASSERT_FALSE(lines.empty());
    // The address is shortened in the log, but its full length of 20 + 5000 characters is still
    // reported.
    EXPECT_LT(lines.back().text.size(), 400u);
    EXPECT_NE(lines.back().text.find("5020 characters"), std::string::npos);
}

TEST_F(AppServicesTest, HeadlessRecordsInsteadOfOpening) {
    // These two are built without a launcher argument, so the headless setting decides which kind
    // is created.
    AppServices headless({.dataDir = folder.path(), .headless = true});
    EXPECT_NE(dynamic_cast<RecordingLauncher*>(&headless.launcher()), nullptr);
    AppServices windowed({.dataDir = folder.path()});
    EXPECT_NE(dynamic_cast<SpawnLauncher*>(&windowed.launcher()), nullptr);
}

TEST(DefaultDataFolder, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    // XDG_DATA_HOME counts only as an absolute path; null, empty or relative falls back to the
    // home folder. If home is null or relative too, the result is an empty path. Both values are
    // passed as arguments, so the environment isn't touched.
    const std::vector<Case> cases = {
        {"/xdg", "/home/p", "/xdg/curbside"},
        {nullptr, "/home/p", "/home/p/.local/share/curbside"},
        {"", "/home/p", "/home/p/.local/share/curbside"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/curbside"},
        {nullptr, nullptr, ""},
        {"", "relative", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppServices::defaultDataFolder(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(null)") << " " << (c.home ? c.home : "(null)");
    }
}

TEST_F(AppServicesTest, DataFolderIsCreatedWithItsParents) {
    const auto nested = folder.path() / "a" / "b" / "curbside";
    auto services = make({.dataDir = nested});
    EXPECT_EQ(services.dataFolder(), nested);
    EXPECT_TRUE(services.dataFolderReady());
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(errorsWith("Data folder"), 0u);
}

TEST_F(AppServicesTest, ImpossibleDataFolderIsAClearError) {
    test::writeFile(folder / "plain-file", "x");
    // A plain file can be neither the folder nor a parent of it, whatever rights the user running
    // the test has.
    for (const auto& bad : {folder / "plain-file", folder / "plain-file" / "curbside"}) {
        log::clearHistory();
        auto services = make({.dataDir = bad});
        EXPECT_FALSE(services.dataFolderReady()) << bad;
        EXPECT_EQ(errorsWith("Data folder", bad.string(), "cannot be used"), 1u) << bad;
    }
}

TEST_F(AppServicesTest, RandomRangeStaysInBoundsAndCoversThem) {
    // The fixed seed makes the coverage check below repeatable.
    auto services = make({.seed = 7});
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = services.randomRange(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The upper bound is excluded, so -3 to 3 leaves seven values, and 2000 draws must hit each.
    EXPECT_EQ(seen.size(), 7u);

    struct Case {
        int min, max, expected;
    };
    // An empty or reversed range returns min, as 5 and 4 give 5; a range of one value has nothing
    // to choose.
    for (const Case& c :
         std::vector<Case>{{5, 5, 5}, {5, 4, 5}, {5, 6, 5}, {INT_MAX, INT_MIN, INT_MAX}}) {
        EXPECT_EQ(services.randomRange(c.min, c.max), c.expected) << c.min << " " << c.max;
    }
    for (int i = 0; i < 100; ++i) {
        // The width of this range doesn't fit into an int, so computing max - min in int would
        // overflow.
        const int v = services.randomRange(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST_F(AppServicesTest, SameSeedSameSequence) {
    auto a = make({.seed = 12345});
    auto b = make({.seed = 12345});
    auto c = make({.seed = 54321});
    std::vector<int> sa, sb, sc;
    // Drawing in turn shows that each service has its own generator: with a shared one, a and b
    // would receive different numbers.
    for (int i = 0; i < 32; ++i) {
        sa.push_back(a.randomRange(0, 1000));
        sb.push_back(b.randomRange(0, 1000));
        sc.push_back(c.randomRange(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
}

}  // namespace
}  // namespace platform::services
