/*
 * Resolves the content folder from an override, else from the binary's own path, by probing
 * candidate folders for a marker file. find() restarts the list of probed folders and each probe
 * adds to it, so notFoundMessage() describes the latest find() and belongs after one that returned
 * nothing.
 */
#include "platform/services/ContentLocator.h"

#include "BuildSettings.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace platform::services {

namespace fs = std::filesystem;

ContentLocator::ContentLocator(fs::path override, fs::path executable, fs::path fromBinary,
                               std::string marker)
    : override_(std::move(override)),
      executable_(std::move(executable)),
      fromBinary_(std::move(fromBinary)),
      marker_(std::move(marker)) {
}

ContentLocator ContentLocator::forThisProcess() {
    const char* env = std::getenv("CURBSIDE_CONTENT");
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path stands for an unknown location; find() then has only the override to go by.
    if (ec) exe.clear();
    return ContentLocator(env != nullptr ? env : "", exe, std::string(build::contentFromBinary),
                          "vehicles.json");
}

bool ContentLocator::holdsMarker(const fs::path& folder) {
    tried_.push_back(folder);
    std::error_code ec;
    return fs::is_regular_file(folder / marker_, ec);
}

std::optional<fs::path> ContentLocator::find() {
    tried_.clear();
    // Returned without a probe, so tried_ stays empty here.
    if (!override_.empty()) return override_;
    if (executable_.empty()) return std::nullopt;
    const fs::path binDir = executable_.parent_path();
    // For /usr/bin/x and ../share/curbside this gives /usr/share/curbside; normalising removes the
    // ".." that would otherwise show in the message.
    if (const fs::path installed = (binDir / fromBinary_).lexically_normal();
        holdsMarker(installed)) {
        return installed;
    }
    fs::path dir = binDir;
    // Looks at the binary's folder itself and up to five folders above it.
    for (int up = 0; up <= kBuildTreeDepth && !dir.empty(); ++up) {
        std::error_code ec;
        if (fs::is_regular_file(dir / "CMakeCache.txt", ec)) {
            if (holdsMarker(dir / "data")) return dir / "data";
            // The nearest build tree decides: without content there, an outer tree is not
            // searched.
            break;
        }
        // The root is its own parent, so climbing on would test it again.
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

std::string ContentLocator::notFoundMessage() const {
    std::string places;
    for (const fs::path& p : tried_)
        places += (places.empty() ? "" : ", ") + p.string();
    if (executable_.empty()) places = "nowhere: the program's own location is unknown";
    return fmt::format(
        "cannot find the game's content ({} in {}); set CURBSIDE_CONTENT to its folder", marker_,
        places);
}

}  // namespace platform::services
