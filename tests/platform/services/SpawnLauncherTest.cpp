#include "platform/services/SpawnLauncher.h"

#include "platform/services/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform::services {
namespace {

using namespace std::chrono_literals;

bool appears(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// "touch" stands in for xdg-open: the file it creates shows the argument arrived as one
// word, byte for byte, with nothing a shell would have expanded.
TEST(SpawnLauncher, PassesTheAddressAsOneUninterpretedArgument) {
    test::TempFolder folder;
    SpawnLauncher launcher("touch");
    const std::string name = "a b;c$(echo hi)`x`'q'\"&|*";
    ASSERT_TRUE(launcher.launch((folder / name).string()));
    EXPECT_TRUE(appears(folder / name));
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(SpawnLauncher, MissingProgramIsAnErrorLine) {
    log::clearHistory();
    SpawnLauncher launcher("curbside-no-such-program");
    EXPECT_FALSE(launcher.launch("https://example.com/"));
    EXPECT_EQ(test::errorsWith("Cannot open address", "curbside-no-such-program"), 1u);
}

TEST(SpawnLauncher, ManyLaunchesLeaveNoZombiesBehind) {
    SpawnLauncher launcher("true");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(launcher.launch("x"));
    // Each child ends at once; the launcher reaps them as they do.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (launcher.reapFinished() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(launcher.reapFinished(), 0u);
    // Any child of ours left unreaped would still be waitable here.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace platform::services
