/*
 * Builds a name for a kept file from its path, a tag and the local time, then numbers it until it
 * is free.
 */
#include "platform/core/FileStamp.h"

#include <ctime>
#include <system_error>

namespace platform {

std::string fileStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path keptName(const std::filesystem::path& file, const std::string& tag,
                               const std::function<bool(const std::filesystem::path&)>& taken) {
    const auto exists = [](const std::filesystem::path& p) {
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // taken. The error code form does not throw when the look-up fails.
        return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
    };
    const std::string base = file.native() + tag + fileStamp();
    std::filesystem::path name(base);
    for (int n = 2; taken ? taken(name) : exists(name); ++n) {
        name = std::filesystem::path(base + "-" + std::to_string(n));
    }
    return name;
}

}  // namespace platform
