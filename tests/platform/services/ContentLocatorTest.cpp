/*
 * Checks how the game's content folder is found from the path of its binary, on a scratch tree
 * where small files mark the candidates. An override wins outright, then comes the share folder
 * beside the binary, then the data folder of an enclosing build tree, recognised by its
 * CMakeCache.txt. Tests place the files, call find(), and only then read tried() or the message
 * built from it.
 */
#include "platform/services/ContentLocator.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::services::ContentLocator;

// A scratch tree: an installed prefix and a build tree side by side.
class ContentLocatorTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart, and leftovers under that name are
        // removed first.
        root = fs::temp_directory_path() / ("curbside-locator-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "usr/bin");
        fs::create_directories(root / "build/src/app");
        fs::create_directories(root / "build/bench/game");
    }
    void TearDown() override { fs::remove_all(root); }

    static void touch(const fs::path& file) {
        // An output stream doesn't create missing folders, so they are made first.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "{}";
    }
    static ContentLocator locator(const fs::path& exe, const fs::path& override = {}) {
        return ContentLocator(override, exe, "../share/curbside", "vehicles.json");
    }

    fs::path root;
};

TEST_F(ContentLocatorTest, InstalledContentBesideTheBinary) {
    touch(root / "usr/share/curbside/vehicles.json");
    auto l = locator(root / "usr/bin/curbside");
    // Paths compare by their text, so the ".." from "../share/curbside" must already be resolved
    // in the result.
    EXPECT_EQ(l.find(), root / "usr/share/curbside");
}

TEST_F(ContentLocatorTest, BuildTreeContentFromAnyDepthOfTheBuild) {
    touch(root / "build/CMakeCache.txt");
    touch(root / "build/data/vehicles.json");
    for (const char* exe : {"build/src/app/curbside", "build/bench/game/gameplay_bench"}) {
        // Both binaries lie two folders below the build root, in different branches.
        auto l = locator(root / exe);
        EXPECT_EQ(l.find(), root / "build/data") << exe;
    }
}

TEST_F(ContentLocatorTest, InstalledLayoutWinsOverABuildTreeAroundIt) {
    // An install prefix inside a build tree (as the install test makes one).
    touch(root / "build/CMakeCache.txt");
    touch(root / "build/data/vehicles.json");
    // Both candidates exist, so only the order of the search decides.
    touch(root / "build/prefix/share/curbside/vehicles.json");
    auto l = locator(root / "build/prefix/bin/curbside");
    EXPECT_EQ(l.find(), root / "build/prefix/share/curbside");
}

TEST_F(ContentLocatorTest, OverrideIsTakenAsItIs) {
    touch(root / "usr/share/curbside/vehicles.json");
    auto l = locator(root / "usr/bin/curbside", root / "elsewhere");
    // This folder was never created: an override is returned without checking for content.
    EXPECT_EQ(l.find(), root / "elsewhere");
}

TEST_F(ContentLocatorTest, NothingFoundNamesEveryPlaceTried) {
    touch(root / "build/CMakeCache.txt");  // a build tree whose content was never copied
    auto l = locator(root / "build/src/app/curbside");
    EXPECT_FALSE(l.find());
    // The two places are the share folder next to the binary's folder, build/src/share/curbside,
    // and the build tree's data folder.
    ASSERT_EQ(l.tried().size(), 2u);
    const std::string message = l.notFoundMessage();
    EXPECT_NE(message.find((root / "build/src/share/curbside").string()), std::string::npos);
    EXPECT_NE(message.find((root / "build/data").string()), std::string::npos);
    EXPECT_NE(message.find("CURBSIDE_CONTENT"), std::string::npos);

    auto lost = locator({});  // /proc/self/exe unreadable
    EXPECT_FALSE(lost.find());
    EXPECT_NE(lost.notFoundMessage().find("location is unknown"), std::string::npos);
}

TEST_F(ContentLocatorTest, OutsideABuildTreeNoFolderAboveIsSearched) {
    touch(root / "data/vehicles.json");  // a stray data/ with no CMakeCache.txt
    auto l = locator(root / "usr/bin/curbside");
    EXPECT_FALSE(l.find());
    // Only the installed place was tried.
    EXPECT_EQ(l.tried().size(), 1u);
}

}  // namespace
