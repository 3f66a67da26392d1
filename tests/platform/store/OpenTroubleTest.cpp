// A save that cannot be opened the usual way must never be played over on zeros, nor
// written over: held by another process, in a folder or file that cannot be written,
// on a full disk.
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <fstream>

namespace platform::store {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using store_test::TempDir;

// The save of a player well into the game, closed cleanly (no -wal or -shm left).
void makeSave(const fs::path& file) {
    PreferenceStore store({.path = file});
    store.setInt("TotalEarning", 1234);
    store.setInt("UnlockedLevel", 7);
    store.setText("GameOver", "LevelComplete");
}

int rawInt(const fs::path& file, const std::string& key) {
    auto db = store_test::rawOpen(file);
    Statement select;
    db.prepare("SELECT value FROM prefs WHERE key = ?1", select);
    select.bind(1, std::string_view(key));
    return select.step() == SQLITE_ROW ? static_cast<int>(select.columnInt(0)) : -1;
}

class OpenTroubleTest : public ::testing::Test {
protected:
    void SetUp() override { log::clearHistory(); }
    TempDir dir;
    fs::path file = dir / "prefs.sqlite";
};

TEST_F(OpenTroubleTest, HeldStoreIsNeitherReadNorWrittenUntilItIsLetGo) {
    makeSave(file);
    const std::string saved = store_test::readBytes(file);
    store_test::LockHolder holder(file);

    PreferenceStore store({.path = file, .retryInterval = 0ms});
    EXPECT_EQ(store.state(), StoreState::Held);
    EXPECT_FALSE(store.loaded());
    EXPECT_EQ(store.trouble(), "another program is using the saved progress");
    EXPECT_EQ(log::count("is held by another process"), 1u);
    EXPECT_EQ(store.getInt("UnlockedLevel", 0), 0) << "nothing read";
    store.setInt("Vehicle", 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(store.flush());
    EXPECT_EQ(log::historySize(), 1u) << "said once";

    holder.letGo();
    EXPECT_EQ(store_test::readBytes(file), saved) << "nothing was written over the save";
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.state(), StoreState::Saving);
    EXPECT_EQ(store.getInt("TotalEarning", 0), 1234) << "read once it was let go";
    EXPECT_EQ(store.getInt("UnlockedLevel", 0), 7);
    EXPECT_EQ(store.getInt("Vehicle", 0), 2) << "this run's change stays";
    EXPECT_EQ(rawInt(file, "Vehicle"), 2);
    EXPECT_EQ(rawInt(file, "TotalEarning"), 1234);
}

// The save is read and played on; when the file can be written again, only what this
// run changed goes in, over whatever the file holds by then.
struct ReadOnlyCase {
    const char* name;
    bool folderWritable;  // else only the file is protected
};

class ReadOnlySaveTest : public OpenTroubleTest,
                         public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlySaveTest, IsPlayedOnAndGetsOnlyThisRunsChanges) {
    makeSave(file);
    // Nobody may write where the case says so: neither this user (the child's, when the
    // tests do not run as root) nor another (the child's, when they do). Root, here in
    // the parent, restores the permissions between the steps.
    const auto readable = fs::perms::owner_read | fs::perms::others_read;
    const auto enterable = readable | fs::perms::owner_exec | fs::perms::others_exec;
    fs::permissions(dir.path(), GetParam().folderWritable ? fs::perms::all : enterable);
    fs::permissions(file, readable);

    const int status = store_test::inSteps(
        [&](const auto& pause) {
            if (!store_test::dropRoot()) return store_test::kCannotDropRoot;
            log::configure({}, true);
            log::clearHistory();
            PreferenceStore store({.path = file, .retryInterval = 0ms});
            if (store.state() != StoreState::NotSaving) return 1;
            if (store.getInt("TotalEarning", 0) != 1234 || store.getInt("UnlockedLevel", 0) != 7)
                return 2;
            store.setInt("TotalEarning", 1334);
            if (store.flush() || store.unsaved() != 1) return 3;
            if (log::historySize() != 1) return 4;
            pause();  // the parent makes the file writable and changes a key itself
            if (!store.flush() || store.state() != StoreState::Saving) return 5;
            return 0;
        },
        [&](int) {
            // The set made writable, as someone fixing the permissions would: the -shm
            // the child's reading made takes the file's permissions of then.
            fs::permissions(dir.path(), fs::perms::all);
            for (const auto& entry : fs::directory_iterator(dir.path()))
                fs::permissions(entry.path(), fs::perms::all);
            // Closed as the only connection: the log is folded in and removed, so the
            // store's user meets no files of root's.
            Database db;
            ASSERT_EQ(db.open(file, SQLITE_OPEN_READWRITE), SQLITE_OK);
            store_test::rawExec(db, "UPDATE prefs SET value = 8 WHERE key = 'UnlockedLevel'");
        });
    ASSERT_NE(status, store_test::kCannotDropRoot) << "could not give up root";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(rawInt(file, "TotalEarning"), 1334);
    EXPECT_EQ(rawInt(file, "UnlockedLevel"), 8) << "a key this run never changed is not written";
}

INSTANTIATE_TEST_SUITE_P(Store, ReadOnlySaveTest,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFolder", false},
                                           ReadOnlyCase{"ReadOnlyFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A real full disk: a 64 KiB tmpfs, mounted in a mount namespace of the child's own.
TEST_F(OpenTroubleTest, FullDiskAtStartStillReadsTheSave) {
    const fs::path mountPoint = dir / "disk";
    fs::create_directory(mountPoint);
    const fs::path onDisk = mountPoint / "prefs.sqlite";
    const int status = store_test::inChild([&] {
        if (!store_test::ownMountNamespace() ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return 100;
        }
        log::configure({}, true);
        makeSave(onDisk);
        {
            std::ofstream filler(mountPoint / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        log::clearHistory();
        {
            PreferenceStore store({.path = onDisk, .retryInterval = 0ms});
            if (store.state() != StoreState::NotSaving) return 1;
            if (store.trouble() != "the disk is full") return 2;
            if (store.getInt("TotalEarning", 0) != 1234) return 3;
            store.setInt("TotalEarning", 1300);
            if (store.flush()) return 4;
            fs::remove(mountPoint / "filler");
            if (!store.flush()) return 5;
        }
        PreferenceStore reopened({.path = onDisk});
        if (reopened.getInt("TotalEarning", 0) != 1300) return 6;
        if (reopened.getInt("UnlockedLevel", 0) != 7) return 7;
        if (!store_test::movedAside(onDisk).empty()) return 8;
        return 0;
    });
    if (status == 100) GTEST_SKIP() << "cannot mount a tmpfs here (no root, no user namespaces)";
    EXPECT_EQ(status, 0);
}

// Moving a damaged store aside renames its log first: a kill between the renames
// leaves the file alone, and the next start puts it back with its log.
TEST_F(OpenTroubleTest, MoveAsideCutShortByAKillIsCompletedNextTime) {
    {
        // Damaged on its own (no prefs table), with a row only its log holds.
        auto db = store_test::rawOpen(file);
        store_test::rawExec(db,
                            "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                            "CREATE TABLE scores(level INTEGER, seconds REAL);"
                            "INSERT INTO scores VALUES (6, 30.0);"
                            "PRAGMA wal_checkpoint(TRUNCATE);"
                            "INSERT INTO scores VALUES (7, 41.5);");
    }
    ASSERT_GT(store_test::sizeOrZero(store_test::withSuffix(file, "-wal")), 0u);
    // As a kill right after the companions went leaves it.
    const fs::path kept = dir / "prefs.sqlite.corrupt-20250101-120000";
    fs::rename(store_test::withSuffix(file, "-wal"), store_test::withSuffix(kept, "-wal"));
    fs::rename(store_test::withSuffix(file, "-shm"), store_test::withSuffix(kept, "-shm"));

    {
        PreferenceStore store({.path = file});
        EXPECT_EQ(store.state(), StoreState::Saving);
        ASSERT_EQ(store.movedAside().size(), 1u);
        EXPECT_EQ(store.movedAside()[0], kept);
    }
    ASSERT_TRUE(fs::exists(kept));
    auto db = store_test::rawOpen(kept);
    Statement select;
    ASSERT_EQ(db.prepare("SELECT seconds FROM scores WHERE level = 7", select), SQLITE_OK);
    ASSERT_EQ(select.step(), SQLITE_ROW) << "the log's rows are with the kept file";
    EXPECT_EQ(select.columnDouble(0), 41.5);
}

}  // namespace
}  // namespace platform::store
