// The analytics files and the notification schedule killed at random moments while
// they are written: what the next run reads back is whole events and a whole schedule.
#include "platform/services/AnalyticsSink.h"
#include "platform/services/LocalNotifications.h"

#include "platform/services/TestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

namespace platform::services {
namespace {

using test::TempFolder;

// Writes until killed; never returns.
[[noreturn]] void writeForever(const std::filesystem::path& folder) {
    log::configure({}, true);
    net::HttpClient http;
    AnalyticsSink sink(AnalyticsSinkDef{.dataFolder = folder,
                                        .collectorUrl = "http://127.0.0.1:1/collect",
                                        .http = &http,
                                        .maxFileBytes = 64 * 1024});
    LocalNotifications notifications(LocalNotificationsDef{.dataFolder = folder});
    for (std::uint64_t i = 0;; ++i) {
        sink.logEvent(fmt::format("MissionStarted_MissionNumber:{}_GameTime0:0:1", i));
        if (i % 8 == 0)
            notifications.schedule("Notification_1", fmt::format("n{}", i), "m",
                                   std::chrono::system_clock::now() + std::chrono::hours(1));
        if (notifications.scheduled().size() > 40) notifications.poll();
    }
}

std::size_t badLines(const std::string& text) {
    std::size_t bad = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        bad += j.is_object() && j.contains("event") ? 0 : 1;
    }
    return bad;
}

TEST(AnalyticsKill, KilledAtAnyMomentLeavesOnlyWholeEvents) {
    TempFolder folder;
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(folder.path());
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        // The next run cuts a torn tail off; after that every line is an event.
        log::clearHistory();
        AnalyticsSink next(AnalyticsSinkDef{.dataFolder = folder.path(),
                                            .collectorUrl = "http://127.0.0.1:1/collect",
                                            .http = nullptr});
        EXPECT_EQ(badLines(test::readFile(folder / "analytics.jsonl")), 0u) << round;
        LocalNotifications schedule(LocalNotificationsDef{.dataFolder = folder.path()});
        EXPECT_FALSE(std::filesystem::exists(folder / "notifications.json.bad")) << round;
        EXPECT_EQ(test::errorsWith("Notifications:"), 0u) << round;
    }
    // And the outbox, read by a sink that sends.
    net::HttpClient http;
    AnalyticsSink sender(AnalyticsSinkDef{
        .dataFolder = folder.path(), .collectorUrl = "http://127.0.0.1:1/collect", .http = &http});
    EXPECT_GT(sender.pending(), 0u);
    EXPECT_EQ(badLines(test::readFile(folder / "analytics-outbox.jsonl")), 0u);
}

}  // namespace
}  // namespace platform::services
