/*
 * Puts a PreferenceStore through failing writes, caused by a blocked path, a folder without write
 * permission and a file size limit. While writes fail, values must stay readable from memory and
 * flush() must return false, with one log entry instead of one per attempt. Where the obstacle is
 * later removed, a second store opens the same path after the first is destroyed, so the values it
 * returns have come from disk. The log history is shared state, so it is cleared ahead of the
 * steps whose messages are counted.
 */
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace platform::store {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using store_test::TempDir;

class WriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override { log::clearHistory(); }
    TempDir dir;
};

// The data folder cannot be created: a file stands where it should be. Nothing can
// be written there, by anyone, root included.
TEST_F(WriteFailureTest, BlockedFolderKeepsValuesInMemoryAndRetries) {
    const fs::path blocker = dir / "data";
    store_test::writeBytes(blocker, "not a folder");
    const fs::path file = blocker / "prefs.sqlite";
    {
        // A zero interval means no flush counts as too soon, so the flushes in the loop are not
        // refused just for waiting. The constructor survives the failed open and logs it.
        PreferenceStore store({.path = file, .retryInterval = 0ms});
        ASSERT_EQ(log::count(file.string()), 1u);
        EXPECT_EQ(log::history().back().severity, log::Severity::Error);

        store.setInt("TotalEarning", 2000);
        store.setText("Vehicle", "red");
        for (int frame = 0; frame < 5; ++frame) {
            store.setInt("Frame", frame);
            EXPECT_FALSE(store.flush());
        }
        EXPECT_EQ(store.getInt("TotalEarning", 0), 2000);
        EXPECT_EQ(store.getInt("Frame", -1), 4);
        // The single entry is the constructor's error; the five failed flushes add none.
        EXPECT_EQ(log::historySize(), 1u) << "said once, not every frame";

        fs::remove(blocker);
        // With the blocking file gone, this flush has to create both the folder and the database,
        // then write the values kept since the constructor.
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(log::contains("is written again"));
        store.setInt("After", 1);
        EXPECT_TRUE(store.flush());
    }
    PreferenceStore reopened({.path = file});
    EXPECT_EQ(reopened.getInt("TotalEarning", 0), 2000);
    EXPECT_EQ(reopened.getText("Vehicle", ""), "red");
    EXPECT_EQ(reopened.getInt("Frame", -1), 4);
    EXPECT_EQ(reopened.getInt("After", 0), 1);
}

TEST_F(WriteFailureTest, RetriesWaitForTheIntervalButTheDestructorTriesOnceMore) {
    const fs::path blocker = dir / "data";
    store_test::writeBytes(blocker, "not a folder");
    const fs::path file = blocker / "prefs.sqlite";
    {
        // An hour cannot pass during the test, so after the failed open no flush is due for a
        // retry.
        PreferenceStore store({.path = file, .retryInterval = std::chrono::hours(1)});
        store.setInt("Coins", 5);
        fs::remove(blocker);
        EXPECT_FALSE(store.flush()) << "too soon to open the file again";
        // The folder is still absent, so the refused flush did not touch the disk. That leaves the
        // destructor at the closing brace as the one that saves Coins.
        EXPECT_FALSE(fs::exists(blocker));
    }
    PreferenceStore reopened({.path = file});
    EXPECT_EQ(reopened.getInt("Coins", 0), 5);
}

// A folder without write permission. Root ignores permissions, so the store then runs
// in a child that gives root up first.
TEST_F(WriteFailureTest, ReadOnlyFolderKeepsValuesInMemory) {
    const fs::path folder = dir / "readonly";
    fs::create_directory(folder);
    // Passing through a parent folder needs its execute bit. Without others_exec here the
    // unprivileged child would be stopped at the temporary folder and would not reach the
    // read-only one.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const fs::path file = folder / "prefs.sqlite";

    // Giving up root cannot be undone, so it happens in a child process. The returned number is
    // the child's only report: 10 and 11 mean the conditions could not be set up, 1 to 4 name the
    // check that failed.
    int status = store_test::inChild([&] {
        // The group goes first, because a process that has already given up its root user may no
        // longer change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        if (access(folder.c_str(), W_OK) == 0) return 11;
        log::configure({}, true);
        log::clearHistory();
        PreferenceStore store({.path = file, .retryInterval = 0ms});
        if (log::count("cannot be opened") != 1) return 1;
        store.setInt("Coins", 7);
        store.setFloat("Music", 0.5f);
        for (int i = 0; i < 3; ++i) {
            if (store.flush()) return 2;
        }
        if (store.getInt("Coins", 0) != 7 || store.getFloat("Music", 0.0f) != 0.5f) return 3;
        if (log::historySize() != 1) return 4;
        return 0;
    });
    ASSERT_NE(status, 10) << "could not give up root to test permissions";
    ASSERT_NE(status, 11) << "the folder is writable after all";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

// A full disk, played by the file size limit: writes past it fail like ENOSPC would.
class FileSizeLimit {
public:
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignoring it before
    // the limit drops makes the write return an error instead.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard one stays, so a process without privileges can
        // raise the soft limit again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    // Runs once: the test calls it early and the destructor calls it again. The limit is restored
    // before the signal handler, so the default action is not back while the low limit still
    // holds.
    void lift() {
        if (lifted_) return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool lifted_ = false;
};

TEST_F(WriteFailureTest, FullDiskKeepsValuesAndWritesThemLater) {
    const fs::path file = dir / "prefs.sqlite";
    const std::string big(1 << 20, 'b');
    {
        PreferenceStore store({.path = file, .retryInterval = 0ms});
        store.setInt("TotalEarning", 2000);
        // A successful save first, so that the file exists and file_size() below has something to
        // measure.
        ASSERT_TRUE(store.checkpoint());
        log::clearHistory();
        {
            // Leaves 64 KiB of growth for a text of 1 MiB (1 << 20 bytes), so the write cannot
            // fit.
            FileSizeLimit full(fs::file_size(file) + 64 * 1024);
            store.setText("Big", big);
            EXPECT_FALSE(store.flush());
            store.setInt("TotalEarning", 2500);
            EXPECT_FALSE(store.flush());
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(store.getText("Big", ""), big);
            EXPECT_EQ(store.getInt("TotalEarning", 0), 2500);
            full.lift();
            EXPECT_EQ(log::count("cannot write preference store"), 1u);
            EXPECT_EQ(log::historySize(), 1u);
        }
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(log::contains("is written again"));
    }
    EXPECT_EQ(store_test::integrity(file), "ok");
    PreferenceStore reopened({.path = file});
    EXPECT_EQ(reopened.getText("Big", ""), big);
    // 2000 reached the disk before the limit and 2500 was set under it, so reading 2500 shows that
    // the late flush replaced the older value.
    EXPECT_EQ(reopened.getInt("TotalEarning", 0), 2500);
}

}  // namespace
}  // namespace platform::store
