/*
 * Checks how command-line arguments become Options, the exact wording of the errors, and that the
 * help text agrees with the synopsis. The parsing tests go through one helper that hides the error
 * string unless a test asks for it.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using app::Options;
using app::parseCommandLine;

std::optional<Options> parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string e;
    auto o = parseCommandLine(args, e);
    if (error) *error = e;
    return o;
}

TEST(CommandLine, DesktopSwitches) {
    const auto o = parse({"--verbose", "--no-frame-limit", "--version"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->verbose);
    EXPECT_TRUE(o->noFrameLimit);
    EXPECT_TRUE(o->version);
    EXPECT_FALSE(o->help);

    // An empty list must parse too, and leaves the switches off.
    const auto plain = parse({});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->verbose) << "the console is quiet unless asked";
    EXPECT_FALSE(plain->noFrameLimit);
}

TEST(CommandLine, MistakesAreNamed) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--log"}, "--log needs a value"},
        {{"--log", ""}, "--log needs a non-empty value"},
        {{"--seed", "12x"}, "--seed must be a whole number, not '12x'"},
        {{"--max-seconds", "-1"}, "--max-seconds must be a positive number, not '-1'"},
        {{"--platform", "amiga"}, "--platform must be linux, android or ios, not 'amiga'"},
    };
    // The whole message is compared, so rewording an error means changing the table as well.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args.front();
        EXPECT_EQ(error, c.error);
    }
}

// Every option of the synopsis has its line in --help (the synopsis itself is checked
// against the documentation by the desktop.usage_agrees test).
TEST(CommandLine, HelpStartsWithTheSynopsisAndExplainsEachOption) {
    const std::string usage = app::usage();
    const std::string help = app::help();
    EXPECT_EQ(help.substr(0, usage.size()), usage);
    // Cuts each option out at the next space or bracket: "[--seed N]" gives "--seed". If the text
    // ends first, at becomes npos and the next search ends the loop.
    for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at)) {
        const std::size_t end = usage.find_first_of(" ]", at);
        const std::string option = usage.substr(at, end - at);
        // The newline and indent demand a line of its own, not a mention in another option's text.
        EXPECT_NE(help.find("\n  " + option), std::string::npos) << option;
        at = end;
    }
    EXPECT_EQ(app::versionLine().rfind("curbside ", 0), 0u);
}

}  // namespace
