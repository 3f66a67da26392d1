// Finds the folder of the game's content from where the running binary is, so that
// an installed game and a build tree both work and no build path is compiled in.
//
// The places, in order:
//   1. $CURBSIDE_CONTENT, when set: taken as it is (a wrong folder is the user's to see).
//   2. The installed layout: <prefix>/share/curbside beside <prefix>/bin (the relative
//      path comes from the install directories the build was configured with).
//   3. A build tree: the nearest folder above the binary that holds CMakeCache.txt, and
//      its data/ (the build copies the content there).
// A place counts when it holds the marker file (vehicles.json).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

class ContentLocator {
public:
    // How far above the binary a build tree's top may be (bench/game/x is two).
    static constexpr int kBuildTreeDepth = 5;

    // override: the value of $CURBSIDE_CONTENT (empty when unset); executable: the
    // running binary; fromBinary: the content folder relative to the binary's folder.
    ContentLocator(std::filesystem::path override, std::filesystem::path executable,
                   std::filesystem::path fromBinary, std::string marker);
    // For this process: $CURBSIDE_CONTENT, /proc/self/exe and the build's layout.
    static ContentLocator forThisProcess();

    // The content folder, or nothing; tried() then lists where it looked.
    std::optional<std::filesystem::path> find();
    const std::vector<std::filesystem::path>& tried() const { return tried_; }
    // One line for the user: where it looked and how to point the game at its content.
    std::string notFoundMessage() const;

private:
    bool holdsMarker(const std::filesystem::path& folder);

    std::filesystem::path override_;
    std::filesystem::path executable_;
    std::filesystem::path fromBinary_;
    std::string marker_;
    std::vector<std::filesystem::path> tried_;
};

}  // namespace platform::services
