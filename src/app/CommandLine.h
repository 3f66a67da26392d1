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
    std::filesystem::path screenshotDir;
    bool help = false;
};

// Parses argv; on a mistake returns nullopt and says what was wrong in error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
