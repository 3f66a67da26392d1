// The platform the game reports running on. Ads, rating links and store pages differ by it.
#pragma once

#include <optional>
#include <string_view>

namespace platform::services {

enum class Platform { Linux, Android, IOS };

// "linux", "android", "ios": the spelling of the --platform switch.
std::string_view toString(Platform platform);
// Reads that spelling, in any letter case; nullopt for anything else.
std::optional<Platform> parsePlatform(std::string_view text);

// What this build was compiled for.
Platform builtPlatform();

}  // namespace platform::services
