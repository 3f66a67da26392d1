/*
 * Checks an event sink that appends each event as a JSON line to analytics.jsonl and, given a
 * collector address and an HTTP client, also queues it in analytics-outbox.jsonl and posts it in
 * batches. The base fixture supplies a scratch folder and an empty log history, so tests can read
 * files back and count log lines. The collector fixture adds a local server and short retry
 * pauses. Sending moves forward through poll(), so those tests call it repeatedly, mostly through
 * drain(), before looking at what arrived.
 */
#include "platform/net/TestHttpServer.h"
#include "platform/services/AnalyticsSink.h"

#include "platform/services/TestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::services {
namespace {

using test::TempFolder;

// Wall clock time in the unit of the "t" field, so the two can be compared directly.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A last line without a newline is returned too, so torn text shows up in the count; empty text
// gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class AnalyticsSinkTest : public ::testing::Test {
protected:
    // The log history outlives a single test, and leftovers would spoil the exact counts below.
    void SetUp() override { log::clearHistory(); }
    TempFolder folder;
};

TEST_F(AnalyticsSinkTest, OneJsonLinePerEventInOrder) {
    const auto before = nowMs();
    AnalyticsSink sink(folder.path());
    // The raw newline has to be escaped in the file, or one event would cover two lines. The first
    // name is the one logGameStart() records, so the loop starts at 1.
    const std::vector<std::string> names = {"game_start", "level_3_complete",
                                            "quote \" back\\slash\nnewline", "ünïcode"};
    sink.logGameStart();
    for (size_t i = 1; i < names.size(); ++i)
        sink.logEvent(names[i]);
    const auto after = nowMs();

    EXPECT_EQ(sink.events(), names);
    EXPECT_EQ(sink.recorded(), names.size());
    const auto written = lines(test::readFile(folder / "analytics.jsonl"));
    ASSERT_EQ(written.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Checked on the raw text because a parsed object no longer shows the order in which its
        // fields were written.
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
    // events() covers this run only; what an earlier run left in the file is not loaded into it.
    EXPECT_EQ(second.events(), std::vector<std::string>{"second_run"});
}

TEST_F(AnalyticsSinkTest, InvalidUtf8IsReplacedNotThrown) {
    AnalyticsSink sink(folder.path());
    // The byte ff can't occur in UTF-8, and the JSON library throws on such text by default. The
    // sink writes the replacement character U+FFFD instead, whose three bytes are ef bf bd.
    sink.logEvent("bad\xff");
    const auto written = lines(test::readFile(folder / "analytics.jsonl"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(written[0]).at("event"), "bad\xef\xbf\xbd");
}

TEST_F(AnalyticsSinkTest, WriteFailureIsLoggedOnceAndEventsStillRecorded) {
    // The folder doesn't exist, so writing fails; five events still give one error, while each is
    // remembered and logged.
    AnalyticsSink sink(folder / "missing-folder");
    for (int i = 0; i < 5; ++i)
        sink.logEvent(fmt::format("e{}", i));
    EXPECT_EQ(sink.events().size(), 5u);
    EXPECT_EQ(test::errorsWith("Analytics: cannot write", "missing-folder"), 1u);
    EXPECT_EQ(log::count("Analytics: e"), 5u);
}

TEST_F(AnalyticsSinkTest, EmptyNameIsIgnored) {
    AnalyticsSink sink(folder.path());
    sink.logEvent("");
    EXPECT_TRUE(sink.events().empty());
    // A refused event must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl"));
    EXPECT_TRUE(log::contains("without a name"));
}

TEST_F(AnalyticsSinkTest, ATornLastLineIsCutOffAndNeverReadAsAnEvent) {
    // Simulates a write that stopped midway. If the tail stayed, "after" would be appended to the
    // half line and neither could be parsed.
    test::writeFile(folder / "analytics.jsonl",
                    "{\"t\":1,\"event\":\"whole\"}\n{\"t\":2,\"event\":\"to");
    AnalyticsSink sink(folder.path());
    sink.logEvent("after");
    const auto written = lines(test::readFile(folder / "analytics.jsonl"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0].find("whole"), std::string::npos);
    EXPECT_NE(written[1].find("after"), std::string::npos);
    EXPECT_TRUE(log::contains("ended in a torn line"));
}

TEST_F(AnalyticsSinkTest, TheFileIsCappedOldestFirstWithOneWarning) {
    // A line takes about 40 bytes, so 400 events come to roughly four times the cap.
    AnalyticsSink sink(AnalyticsSinkDef{.dataFolder = folder.path(), .maxFileBytes = 4000});
    for (int i = 0; i < 400; ++i)
        sink.logEvent("event_" + std::to_string(i));
    const auto text = test::readFile(folder / "analytics.jsonl");
    EXPECT_LE(text.size(), 4000u);
    const auto written = lines(text);
    ASSERT_FALSE(written.empty());
    // The newest event survives and the oldest is gone; the parse check on each remaining line
    // shows that trimming cuts at line ends.
    EXPECT_NE(written.back().find("event_399"), std::string::npos);
    EXPECT_EQ(written.front().find("event_0\""), std::string::npos);
    for (const auto& l : written)
        EXPECT_TRUE(nlohmann::json::accept(l)) << l;
    EXPECT_EQ(log::count("reached its cap of 4000 bytes"), 1u);
}

TEST_F(AnalyticsSinkTest, MemoryKeepsOnlyTheLatestEvents) {
    // No data folder is set here. Only the remembered names are limited to 3; recorded() still
    // counts all 10.
    AnalyticsSink sink(AnalyticsSinkDef{.rememberedEvents = 3});
    for (int i = 0; i < 10; ++i)
        sink.logEvent(fmt::format("e{}", i));
    EXPECT_EQ(sink.events(), (std::vector<std::string>{"e7", "e8", "e9"}));
    EXPECT_EQ(sink.recorded(), 10u);
}

// The sinks are locals of the tests and are destroyed before these members, so their pointer to
// the client stays valid.
class AnalyticsCollectorTest : public AnalyticsSinkTest {
protected:
    // Batches of 3 make the number of posts predictable, and retry pauses of 10 to 40 ms let
    // failures repeat within a short test.
    AnalyticsSinkDef def() {
        return {.dataFolder = folder.path(),
                .collectorUrl = server.url("/collect"),
                .http = &http,
                .batchEvents = 3,
                .firstRetry = std::chrono::milliseconds(10),
                .lastRetry = std::chrono::milliseconds(40)};
    }
    // Polls until nothing is in flight and nothing is due (or a second passed).
    void drain(AnalyticsSink& sink) {
        // After three seconds the loop gives up without failing, so callers check pending() or the
        // posted events themselves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until) {
            sink.poll();
            if (!sink.sending() && sink.pending() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Joins the event names of all POST bodies in the order received. A batch that was refused and
    // sent again appears more than once.
    std::vector<std::string> posted() {
        std::vector<std::string> events;
        for (const auto& r : server.received()) {
            if (r.method != "POST") continue;
            for (const auto& l : lines(r.body))
                events.push_back(nlohmann::json::parse(l).at("event"));
        }
        return events;
    }
    net::test::TestHttpServer server;
    net::HttpClient http;
};

TEST_F(AnalyticsCollectorTest, BatchesArePostedAsJsonLinesAndTheOutboxEmpties) {
    server.answer("/collect", net::test::CannedAnswer{.status = 204});
    AnalyticsSink sink(def());
    for (int i = 0; i < 7; ++i)
        sink.logEvent(fmt::format("e{}", i));
    drain(sink);
    EXPECT_EQ(sink.pending(), 0u);
    EXPECT_EQ(posted(), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6"}));
    EXPECT_EQ(server.count("/collect"), 3u);  // batches of 3, 3 and 1
    // The outbox is a queue that empties once the collector accepts, while analytics.jsonl keeps
    // all seven events.
    EXPECT_EQ(test::readFile(folder / "analytics-outbox.jsonl"), "");
    EXPECT_EQ(lines(test::readFile(folder / "analytics.jsonl")).size(), 7u);
}

TEST_F(AnalyticsCollectorTest, UnsentEventsWaitOnDiskForALaterRun) {
    server.answer("/collect", net::test::CannedAnswer{.status = 500});
    {
        AnalyticsSink sink(def());
        sink.logEvent("first");
        sink.logEvent("second");
        // Roughly 100 ms of polling leaves room for several refused attempts. The events must stay
        // pending, and the warning must appear once, not once per attempt.
        for (int i = 0; i < 20; ++i) {
            sink.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(sink.pending(), 2u);
    }
    EXPECT_EQ(test::linesWith(log::Severity::Warning, "collector did not take", "HTTP 500"), 1u);
    // A kill mid-write left half a line at the end.
    std::ofstream(folder / "analytics-outbox.jsonl", std::ios::app) << "{\"t\":3,\"ev";

    server.answer("/collect", net::test::CannedAnswer{.status = 200});
    AnalyticsSink later(def());
    // The half line is not counted as an event, so only the two whole ones are taken over.
    EXPECT_EQ(later.pending(), 2u);
    later.logEvent("third");
    drain(later);
    const auto events = posted();
    ASSERT_GE(events.size(), 3u);
    // The server also kept the refused posts of the first run, so only the last three names are
    // compared. They show that old events go out before new ones.
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(later.pending(), 0u);
}

TEST_F(AnalyticsCollectorTest, TheOutboxIsCappedOldestFirst) {
    auto d = def();
    d.maxFileBytes = 2000;
    // With every connection refused nothing leaves the outbox, so the cap alone limits it.
    d.collectorUrl = "http://127.0.0.1:1/collect";  // nobody there
    AnalyticsSink sink(d);
    for (int i = 0; i < 200; ++i)
        sink.logEvent("event_" + std::to_string(i));
    EXPECT_LE(test::readFile(folder / "analytics-outbox.jsonl").size(), 2000u);
    EXPECT_LT(sink.pending(), 200u);
    // About 50 lines of 40 bytes fit into 2000, so more than 10 must remain: trimming may not
    // throw away nearly everything.
    EXPECT_GT(sink.pending(), 10u);
    EXPECT_EQ(log::count("wait for the collector; the"), 1u);
    const auto kept = lines(test::readFile(folder / "analytics-outbox.jsonl"));
    EXPECT_NE(kept.back().find("event_199"), std::string::npos);
}

}  // namespace
}  // namespace platform::services
