#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace platform::store {
namespace {

namespace fs = std::filesystem;

std::string key(int i) {
    return fmt::format("k{}", i);
}

// The child's frame loop: a new key per frame plus three keys rewritten together,
// flushed; only then the frame number goes into the pipe. Now and then a
// checkpoint, so kills land inside those too.
[[noreturn]] void writeUntilKilled(const fs::path& file, int first, int pipeOut) {
    log::configure({}, true);
    PreferenceStore store({.path = file});
    for (int i = first;; ++i) {
        store.setInt(key(i), i);
        store.setInt("last", i);
        store.setText("lastText", "frame " + std::to_string(i));
        store.setFloat("lastHalf", static_cast<float>(i) * 0.5f);
        if (!store.flush()) _exit(3);
        if (write(pipeOut, &i, sizeof i) != sizeof i) _exit(4);
        if (i % 97 == 0 && !store.checkpoint()) _exit(5);
    }
}

TEST(KillTest, NothingFlushedIsLostAndTheFileStaysSound) {
    store_test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(500, 40'000);

    std::vector<int> reported;
    int next = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(file, next, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, exit status "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        int value = 0;
        while (read(fds[0], &value, sizeof value) == sizeof value)
            reported.push_back(value);
        close(fds[0]);

        // As the kill left it, before anything opens it for writing.
        ASSERT_EQ(store_test::integrity(file), "ok");

        log::clearHistory();
        PreferenceStore store({.path = file});
        EXPECT_EQ(log::historySize(), 0u) << log::history().front().text;
        const int last = store.getInt("last", -1);
        // On disk for sure: the last frame reported, or what the previous round found.
        const int floor = std::max(reported.empty() ? -1 : reported.back(), next - 1);
        // The frame after that may have committed before the kill, unreported.
        EXPECT_TRUE(last == floor || last == floor + 1) << "last " << last << ", floor " << floor;
        for (int i : reported)
            ASSERT_EQ(store.getInt(key(i), -1), i) << key(i);
        if (last >= 0) {  // -1: killed before the first commit
            // All or nothing: the keys of one flush arrive together.
            EXPECT_EQ(store.getInt(key(last), -1), last);
            EXPECT_EQ(store.getText("lastText", ""), "frame " + std::to_string(last));
            EXPECT_EQ(store.getFloat("lastHalf", -1.0f), static_cast<float>(last) * 0.5f);
        }
        next = last + 1;
    }
    EXPECT_GT(reported.size(), 10u) << "the writer barely ran: the test proves little";
    EXPECT_TRUE(store_test::movedAside(file).empty());
}

}  // namespace
}  // namespace platform::store
