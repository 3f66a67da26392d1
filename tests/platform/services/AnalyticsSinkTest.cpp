#include "platform/services/AnalyticsSink.h"
#include "platform/services/LocalNotifications.h"

#include "platform/services/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>

namespace platform::services {
namespace {

using test::TempFolder;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class AnalyticsSinkTest : public ::testing::Test {
protected:
    void SetUp() override { log::clearHistory(); }
    TempFolder folder;
};

TEST_F(AnalyticsSinkTest, OneJsonLinePerEventInOrder) {
    const auto before = nowMs();
    AnalyticsSink sink(folder.path());
    const std::vector<std::string> names = {"game_start", "level_3_complete",
                                            "quote \" back\\slash\nnewline", "ünïcode"};
    sink.logGameStart();
    for (size_t i = 1; i < names.size(); ++i)
        sink.logEvent(names[i]);
    const auto after = nowMs();

    EXPECT_EQ(sink.events(), names);
    const auto written = lines(test::readFile(folder / "analytics.jsonl"));
    ASSERT_EQ(written.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(written[i].starts_with("{\"t\":")) << written[i];
        const auto line = nlohmann::json::parse(written[i]);
        EXPECT_EQ(line.size(), 2u);
        EXPECT_EQ(line.at("event"), names[i]);
        EXPECT_GE(line.at("t").get<std::int64_t>(), before);
        EXPECT_LE(line.at("t").get<std::int64_t>(), after);
    }
    EXPECT_TRUE(log::contains("Analytics: level_3_complete"));
}

TEST_F(AnalyticsSinkTest, AppendsToWhatEarlierRunsWrote) {
    { AnalyticsSink(folder.path()).logEvent("first_run"); }
    AnalyticsSink second(folder.path());
    second.logEvent("second_run");
    const auto written = lines(test::readFile(folder / "analytics.jsonl"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0].find("first_run"), std::string::npos);
    EXPECT_NE(written[1].find("second_run"), std::string::npos);
    EXPECT_EQ(second.events(), std::vector<std::string>{"second_run"});
}

TEST_F(AnalyticsSinkTest, InvalidUtf8IsReplacedNotThrown) {
    AnalyticsSink sink(folder.path());
    sink.logEvent("bad\xff");
    const auto written = lines(test::readFile(folder / "analytics.jsonl"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(written[0]).at("event"), "bad\xef\xbf\xbd");
}

TEST_F(AnalyticsSinkTest, WriteFailureIsLoggedOnceAndEventsStillRecorded) {
    AnalyticsSink sink(folder / "missing-folder");
    for (int i = 0; i < 5; ++i)
        sink.logEvent("e" + std::to_string(i));
    EXPECT_EQ(sink.events().size(), 5u);
    EXPECT_EQ(test::errorsWith("Analytics: cannot write", "missing-folder"), 1u);
    EXPECT_EQ(log::count("Analytics: e"), 5u);
}

TEST_F(AnalyticsSinkTest, EmptyNameIsIgnored) {
    AnalyticsSink sink(folder.path());
    sink.logEvent("");
    EXPECT_TRUE(sink.events().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl"));
    EXPECT_TRUE(log::contains("without a name"));
}

TEST(LocalNotifications, KeepsAndLogsWhatIsScheduled) {
    log::clearHistory();
    LocalNotifications notifications;
    const auto at = std::chrono::system_clock::now() + std::chrono::hours(4);
    notifications.schedule("daily", "Free coins!", "Your daily coins are waiting", at);
    notifications.schedule("garage", "New car", "A new car is unlocked", at);
    ASSERT_EQ(notifications.scheduled().size(), 2u);
    const auto& first = notifications.scheduled()[0];
    EXPECT_EQ(first.channelId, "daily");
    EXPECT_EQ(first.title, "Free coins!");
    EXPECT_EQ(first.message, "Your daily coins are waiting");
    EXPECT_EQ(first.fireAt, at);
    EXPECT_EQ(notifications.scheduled()[1].channelId, "garage");
    EXPECT_TRUE(log::contains("Notification on channel daily in 14399 s: Free coins!") ||
                log::contains("Notification on channel daily in 14400 s: Free coins!"));
}

}  // namespace
}  // namespace platform::services
