/*
 * Sends one line of each severity to a temporary file while standard error is captured, then
 * checks which sink received what. Both tests go through the same helper and differ only in the
 * verbose flag, which decides whether info lines reach the console. The helper hands back plain
 * strings after the file has been closed and removed, so apart from the log's history the checks
 * depend on no open sink.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace log = platform::log;

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Written {
    std::string console;
    std::string file;
};

Written writeEachSeverity(bool verbose) {
    // The process id keeps test processes that run at the same time from writing into each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("curbside-log-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    testing::internal::CaptureStderr();
    log::configure(file, false, verbose);
    log::info("sinks: an info line");
    log::warn("sinks: a warning");
    log::error("sinks: an error");
    log::configure({}, false);  // closes the file
    // Braces evaluate left to right, so the capture ends before the file is read; both must follow
    // the closing configure call.
    Written run{testing::internal::GetCapturedStderr(), readAll(file)};
    std::filesystem::remove(file);
    return run;
}

TEST(LogSinks, ConsoleShowsWarningsAndErrorsAndTheFileGetsEverything) {
    const Written quiet = writeEachSeverity(false);
    EXPECT_EQ(quiet.console.find("an info line"), std::string::npos) << quiet.console;
    EXPECT_NE(quiet.console.find("a warning"), std::string::npos);
    EXPECT_NE(quiet.console.find("an error"), std::string::npos);
    for (const char* text : {"an info line", "a warning", "an error"})
        EXPECT_NE(quiet.file.find(text), std::string::npos) << text;
    EXPECT_TRUE(log::contains("sinks: an info line")) << "the history keeps every line";
}

TEST(LogSinks, VerboseConsoleShowsTheInfoLines) {
    const Written verbose = writeEachSeverity(true);
    for (const char* text : {"an info line", "a warning", "an error"}) {
        EXPECT_NE(verbose.console.find(text), std::string::npos) << text;
        EXPECT_NE(verbose.file.find(text), std::string::npos) << text;
    }
}

}  // namespace
