/*
 * Exercises the preference store's ordinary behaviour: typed reads and writes, what reaches the
 * disk and when, how the log grows and shrinks, and which input is refused. The tests work on
 * three levels: through the store's own getters, through a second store opened on the same file
 * after the first has closed, and through a raw connection or the log's size, which bypass the
 * store altogether. Inner scopes matter here, because closing a store writes what is still
 * pending, and a reopened store must not overlap the one it checks. Warnings are counted in the
 * global log history, which the fixture empties before a test starts.
 */
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace platform::store {
namespace {

using namespace std::chrono_literals;
using store_test::TempDir;

// Compares floats by representation instead of by value: -0.0f == 0.0f holds, yet their bits are
// 0x80000000 and 0, so a lost sign shows up only here.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { log::clearHistory(); }

    // Tests that call this twice get two stores on the same file, which is how they check what
    // outlived the first one.
    PreferenceStoreDef def() const { return {.path = file, .retryInterval = 0ms}; }
    // A log that does not exist and one truncated to nothing both give 0; a test that must tell
    // them apart has to ask whether the file exists.
    std::uintmax_t walSize() const {
        return store_test::sizeOrZero(store_test::withSuffix(file, "-wal"));
    }

    // Must stay declared before file, whose initializer uses it: members are initialized in
    // declaration order.
    TempDir dir;
    std::filesystem::path file = dir / "prefs.sqlite";
};

TEST_F(PreferenceStoreTest, KeysNeverWrittenReadAsTheDefault) {
    PreferenceStore store(def());
    store.setInt("TotalEarning", 2000);
    EXPECT_EQ(store.getInt("TotalCoins", 7), 7);
    EXPECT_EQ(store.getFloat("MusicChange", 0.25f), 0.25f);
    EXPECT_EQ(store.getText("PlayerName", "Driver"), "Driver");
    // The three reads above must not have created entries for their keys, so the one written key
    // is all there is.
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(log::historySize(), 0u) << "a missing key is not worth a line";
}

TEST_F(PreferenceStoreTest, ReadingAnotherKindGivesTheDefaultAndWarnsOncePerKey) {
    PreferenceStore store(def());
    store.setInt("Coins", 5);
    store.setText("Name", "Ann");

    EXPECT_EQ(store.getFloat("Coins", 1.5f), 1.5f);
    EXPECT_EQ(store.getText("Coins", "none"), "none");
    // A repeat of the first mismatched read. With the text read between them, Coins is misread
    // three times as two different kinds, and still one line is expected: the warning is limited
    // per key, not per kind asked for.
    EXPECT_EQ(store.getFloat("Coins", 2.5f), 2.5f);
    EXPECT_EQ(store.getInt("Name", -1), -1);
    EXPECT_EQ(store.getInt("Coins", 0), 5) << "the right kind still reads";

    EXPECT_EQ(log::count("preference Coins is int, read as"), 1u);
    EXPECT_EQ(log::count("preference Name is text, read as int"), 1u);
}

TEST_F(PreferenceStoreTest, WritingAnotherKindReplacesTheValue) {
    {
        PreferenceStore store(def());
        store.setInt("Vehicle", 3);
        store.setText("Vehicle", "red");
        EXPECT_EQ(store.getText("Vehicle", ""), "red");
        // The int 3 must be gone, not kept beside the text, so asking for an int now falls back to
        // the default.
        EXPECT_EQ(store.getInt("Vehicle", -1), -1);
        store.setFloat("Vehicle", 0.75f);
        ASSERT_TRUE(store.flush());
    }
    PreferenceStore reopened(def());
    EXPECT_EQ(reopened.getFloat("Vehicle", 0.0f), 0.75f);
    // Three writes of three kinds leave one row for the key, carrying the last kind written.
    ASSERT_EQ(reopened.entries().size(), 1u);
    EXPECT_EQ(reopened.entries()[0].kind, Kind::Float);
}

TEST_F(PreferenceStoreTest, KeysAreCaseSensitiveAndExact) {
    const std::pair<const char*, int> keys[] = {{"hint", 1},    {"Hint", 2},     {"Hand", 3},
                                                {"Vehicle", 4}, {"Vehicle1", 5}, {"vehicle", 6}};
    {
        // There is no flush in this scope; the six values reach the file through the destructor.
        PreferenceStore store(def());
        for (auto [key, value] : keys)
            store.setInt(key, value);
    }
    PreferenceStore reopened(def());
    // The default 0 is none of the stored values 1 to 6, so a key that was lost or folded into
    // another spelling cannot pass by accident.
    for (auto [key, value] : keys)
        EXPECT_EQ(reopened.getInt(key, 0), value) << key;
    EXPECT_EQ(reopened.getInt("Vehicle2", 0), 0);
    EXPECT_EQ(reopened.getInt("HINT", 0), 0);
    EXPECT_EQ(reopened.entries().size(), std::size(keys));
}

// Each default used for reading back differs from the stored values (1 for the ints, 1.0f for the
// floats, "?" for the texts), so a missing key fails instead of looking like a match. Keep that in
// mind when adding a value to the tables.
TEST_F(PreferenceStoreTest, ValuesSurviveReopenExactly) {
    const std::pair<const char*, int> ints[] = {{"Zero", 0},
                                                {"Negative", -42},
                                                {"Min", std::numeric_limits<int>::min()},
                                                {"Max", std::numeric_limits<int>::max()}};
    const std::pair<const char*, float> floats[] = {
        {"Tenth", 0.1f},
        {"Third", 1.0f / 3.0f},
        {"NegativeZero", -0.0f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Largest", std::numeric_limits<float>::max()},
        {"Lowest", std::numeric_limits<float>::lowest()},
        {"AfterOne", std::nextafter(1.0f, 2.0f)},
    };
    // WithNul needs the explicit length, since building a string from a plain literal stops at the
    // first NUL. Quotes would break a statement that pasted the value into its SQL, and Long is
    // far larger than one 4096-byte page.
    const std::pair<const char*, std::string> texts[] = {
        {"Empty", ""},
        {"Unicode", "Müller – 駐車場 🚗 ñ"},
        {"Quotes", "it's \"quoted\"; DROP TABLE prefs; --"},
        {"WithNul", std::string("a\0b", 3)},
        {"Long", std::string(200'000, 'x')},
    };
    {
        PreferenceStore store(def());
        for (const auto& [key, value] : ints)
            store.setInt(key, value);
        for (const auto& [key, value] : floats)
            store.setFloat(key, value);
        for (const auto& [key, value] : texts)
            store.setText(key, value);
        store.setText("Ключ 🔑", "unicode key");
        ASSERT_TRUE(store.flush());
    }
    PreferenceStore reopened(def());
    for (const auto& [key, value] : ints)
        EXPECT_EQ(reopened.getInt(key, 1), value) << key;
    for (const auto& [key, value] : floats) {
        EXPECT_EQ(bits(reopened.getFloat(key, 1.0f)), bits(value)) << key;
    }
    for (const auto& [key, value] : texts)
        EXPECT_EQ(reopened.getText(key, "?"), value) << key;
    EXPECT_EQ(reopened.getText("Ключ 🔑", ""), "unicode key");
    EXPECT_EQ(log::historySize(), 0u);
}

TEST_F(PreferenceStoreTest, WritesAreReadableAtOnceAndOnDiskOnlyAfterFlush) {
    PreferenceStore store(def());
    // Opened after the store, which has created the prefs table by then; a separate connection
    // sees committed rows and none of the store's pending ones.
    auto reader = store_test::rawOpen(file);
    auto countRows = [&] {
        Statement count;
        EXPECT_EQ(reader.prepare("SELECT count(*) FROM prefs", count), SQLITE_OK);
        EXPECT_EQ(count.step(), SQLITE_ROW);
        return count.columnInt(0);
    };

    for (int i = 0; i < 20; ++i)
        store.setInt("Level" + std::to_string(i), i);
    EXPECT_EQ(store.getInt("Level19", -1), 19);
    EXPECT_EQ(countRows(), 0);

    ASSERT_TRUE(store.flush());
    EXPECT_EQ(countRows(), 20);
}

TEST_F(PreferenceStoreTest, FlushWritesEverythingInOneTransactionAndNothingWhenUnchanged) {
    // Every commit appends at least one page-sized frame to the log, so its growth
    // counts transactions.
    PreferenceStore store(def());
    // Gets the log started before anything is measured, so one-time costs do not count towards the
    // growth below.
    store.setInt("Warmup", 1);
    ASSERT_TRUE(store.flush());
    // One log frame is a 4096-byte page plus SQLite's 24-byte frame header, 4120 bytes. The
    // batched flush may thus add at most 8240 bytes, while twenty separate flushes must add at
    // least 82400.
    const auto frame = 4096 + 24;

    auto before = walSize();
    for (int i = 0; i < 20; ++i)
        store.setInt("Level" + std::to_string(i), i);
    ASSERT_TRUE(store.flush());
    const auto batched = walSize() - before;
    EXPECT_GT(batched, 0u);
    EXPECT_LE(batched, 2u * frame) << "20 keys, one flush: one small transaction";

    before = walSize();
    for (int i = 0; i < 20; ++i) {
        store.setInt("Level" + std::to_string(i), i + 100);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_GE(walSize() - before, 20u * frame) << "the contrast: 20 flushes, 20 commits";

    before = walSize();
    ASSERT_TRUE(store.flush());
    // The loop above left Level3 at 3 + 100 = 103, so this write changes nothing and the next
    // flush must find nothing to do.
    store.setInt("Level3", 103);  // the value it already holds
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(walSize(), before) << "no change, no disk write";
    store.setInt("Level3", 104);
    ASSERT_TRUE(store.flush());
    EXPECT_GT(walSize(), before);
}

TEST_F(PreferenceStoreTest, DestructorFlushesAndCheckpointEmptiesTheLog) {
    {
        PreferenceStore store(def());
        store.setInt("Coins", 10);
        ASSERT_TRUE(store.flush());
        EXPECT_GT(walSize(), 0u);
        ASSERT_TRUE(store.checkpoint());
        // An explicit checkpoint truncates the log to zero bytes, beyond merely copying its pages
        // into the main file.
        EXPECT_EQ(walSize(), 0u);
        store.setInt("Coins", 11);  // left for the destructor
    }
    EXPECT_FALSE(std::filesystem::exists(store_test::withSuffix(file, "-wal")))
        << "a clean close folds the log into the file";
    PreferenceStore reopened(def());
    EXPECT_EQ(reopened.getInt("Coins", 0), 11);
}

// Checkpoints run beside the writes; even writes in a tight loop, far faster than a
// game's, must leave the checkpointer a moment to start the log over.
TEST_F(PreferenceStoreTest, LogStartsOverEvenUnderWritesInATightLoop) {
    // Ten times the checkpoint threshold, with one changed value per round: enough for the log to
    // pass the limit of four thresholds checked below if it were never started over.
    const int writes = 10 * PreferenceStore::kCheckpointFrames;
    std::uintmax_t largest = 0;
    {
        PreferenceStore store(def());
        for (int i = 0; i < writes; ++i) {
            store.setInt("Timer", i);
            store.flush();  // false while a checkpoint runs: the write stays pending
            largest = std::max(largest, walSize());
        }
        // Closed at once: the last flush waits for the checkpoint.
    }
    // The log grows on until the checkpointer's thread gets to run, which on a loaded
    // machine can be a while: a log that never starts over would reach ten times this.
    const std::uintmax_t frame = 4096 + 24;
    EXPECT_LT(largest, 4 * PreferenceStore::kCheckpointFrames * frame)
        << "one frame per flush would have made " << writes << " frames";

    PreferenceStore reopened(def());
    // A flush that returned false must not cost the newest value: the last number set has to be
    // there after closing, whichever flush carried it.
    EXPECT_EQ(reopened.getInt("Timer", 0), writes - 1);
    // The checkpointer starts the log over by rewriting the format version as it was.
    auto raw = store_test::rawOpen(file);
    Statement version;
    ASSERT_EQ(raw.prepare("PRAGMA user_version", version), SQLITE_OK);
    ASSERT_EQ(version.step(), SQLITE_ROW);
    EXPECT_EQ(version.columnInt(0), 1);
}

// A refused write leaves the key as it was: Volume keeps 0.5, and Fresh never comes into being, so
// it reads as the default and adds no entry. Volume is refused twice, for NaN and for infinity,
// but logged once.
TEST_F(PreferenceStoreTest, NonFiniteFloatsAreRefused) {
    PreferenceStore store(def());
    store.setFloat("Volume", 0.5f);
    store.setFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("Volume", std::numeric_limits<float>::infinity());
    store.setFloat("Fresh", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getFloat("Volume", 0.0f), 0.5f);
    EXPECT_EQ(store.getFloat("Fresh", 2.0f), 2.0f);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(log::count("preference Volume: refused a non-finite value"), 1u);
    EXPECT_EQ(log::count("preference Fresh: refused a non-finite value"), 1u);
}

TEST_F(PreferenceStoreTest, EntriesAreSortedByKeyWithTheirKinds) {
    PreferenceStore store(def());
    store.setText("b", "two");
    store.setFloat("C", 0.5f);
    store.setInt("a", 1);
    store.setInt("B", 3);
    // Byte order puts capitals first (B is 66, C 67, a 97, b 98). An order that ignored case would
    // begin with a, and the insertion order with b.
    const std::vector<Entry> expected = {{"B", Kind::Int, 3},
                                         {"C", Kind::Float, 0.5f},
                                         {"a", Kind::Int, 1},
                                         {"b", Kind::Text, "two"}};
    EXPECT_EQ(store.entries(), expected);
}

TEST(InMemoryStoreTest, KeepsValuesWithoutAnyFile) {
    TempDir dir;
    const auto cwd = std::filesystem::current_path();
    // Makes the scratch folder the working directory, so a file created under a relative name
    // would land where the final emptiness check finds it. The setting is process-wide and is
    // therefore put back for later tests.
    std::filesystem::current_path(dir.path());
    {
        // The scope closes the store before the folder is inspected, so files written by its
        // destructor would be noticed too.
        PreferenceStore store({.inMemory = true});
        store.setInt("Level", 3);
        store.setText("GameOver", "Crash");
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.checkpoint());
        EXPECT_EQ(store.state(), StoreState::Saving);
        EXPECT_EQ(store.unsaved(), 0u);
        EXPECT_EQ(store.getInt("Level", 0), 3);
        EXPECT_EQ(store.getText("GameOver", ""), "Crash");
    }
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PreferenceStoreDefTest, ProgrammingErrorsThrow) {
    // A def with neither a path nor inMemory set names no place to keep values.
    EXPECT_THROW(PreferenceStore(PreferenceStoreDef{}), std::invalid_argument);
    TempDir dir;
    // Negative intervals are rejected, whereas zero is valid and is what the fixture's def uses.
    EXPECT_THROW(PreferenceStore({.path = dir / "p.sqlite", .retryInterval = -1ms}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace platform::store
