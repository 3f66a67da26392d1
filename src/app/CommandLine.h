// The command line of the game (and of its automation).
#pragma once

#include "platform/services/Platform.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::filesystem::path dataDir;
    std::filesystem::path script;
    std::filesystem::path logFile;
    std::optional<platform::services::Platform> platform;
    bool offline = false;
    std::optional<std::uint64_t> seed;
    double maxSeconds = 0.0;
    bool dumpPrefs = false;
    bool validateLevels = false;
    // Internal: a worker of --validate-levels, answering runs on stdin and stdout.
    bool validateWorker = false;
    std::filesystem::path screenshotDir;
    bool verbose = false;       // info lines on the console too
    bool noFrameLimit = false;  // frames as fast as the machine draws them (benchmarks)
    bool help = false;
    bool version = false;
};

// Parses argv; on a mistake returns nullopt and says what was wrong in error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
// The synopsis, word for word the one in docs/automation.md and the README.
std::string usage();
// The synopsis and one line per option.
std::string help();
// "curbside VERSION".
std::string versionLine();

}  // namespace app
