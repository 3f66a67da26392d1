/*
 * Maps platforms to their names and back through one table, so that toString() and parsePlatform()
 * cannot disagree, and picks the built platform with compiler macros.
 */
#include "platform/services/Platform.h"

#include <array>
#include <cctype>
#include <utility>

namespace platform::services {
namespace {

constexpr std::array<std::pair<Platform, std::string_view>, 3> kNames = {{
    {Platform::Linux, "linux"},
    {Platform::Android, "android"},
    {Platform::IOS, "ios"},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Also keeps the loop below from reading past the end of b.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Cast first, because tolower() is undefined for a negative char, which a byte above 127
        // can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view toString(Platform platform) {
    for (const auto& [p, name] : kNames) {
        if (p == platform) return name;
    }
    // Reached only for a value that is not in the table; parsePlatform() does not accept this word
    // back.
    return "unknown";
}

std::optional<Platform> parsePlatform(std::string_view text) {
    for (const auto& [p, name] : kNames) {
        if (equalsIgnoringCase(text, name)) return p;
    }
    return std::nullopt;
}

Platform builtPlatform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__)
    return Platform::IOS;
#else
    // Whatever is neither Android nor Apple counts as Linux.
    return Platform::Linux;
#endif
}

}  // namespace platform::services
