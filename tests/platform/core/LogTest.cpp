#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The history of a long session stays within its bounds and keeps the newest lines.
TEST(LogHistory, KeepsTheNewestLinesWithinItsBounds) {
    log::configure({}, true);
    log::clearHistory();
    const std::size_t written = log::kHistoryLines + 1000;
    for (std::size_t i = 0; i < written; ++i)
        log::info("line {}", i);
    ASSERT_EQ(log::historySize(), log::kHistoryLines);
    EXPECT_EQ(log::history().front().text, "line 1000");
    EXPECT_EQ(log::history().back().text, "line " + std::to_string(written - 1));

    // Long lines: each is cut, and their bytes bound the history too.
    log::clearHistory();
    const std::string huge(64 * 1024, 'x');
    for (int i = 0; i < 1000; ++i)
        log::warn("{}{}", i, huge);
    const auto lines = log::history();
    std::size_t bytes = 0;
    for (const auto& line : lines) {
        EXPECT_EQ(line.text.size(), log::kHistoryLineBytes);
        bytes += line.text.size();
    }
    EXPECT_LE(bytes, log::kHistoryBytes);
    EXPECT_EQ(lines.back().text.substr(0, 4), "999x");
    EXPECT_TRUE(log::contains("999xxx"));
    log::clearHistory();
    log::configure({}, false);
}

}  // namespace
}  // namespace platform
