/*
 * Opens PreferenceStore on damaged data and checks how much of it survives. A file that is
 * unusable as a whole is moved aside and a fresh store takes its place, while single bad rows are
 * skipped and the file stays. The table of cases supplies functions that build one kind of bad
 * file each, and the parameterized test runs the same checks over them. Log lines are counted
 * exactly, so the shared history is cleared after the setup and before the open under test.
 */
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace platform::store {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using store_test::TempDir;

// One way to spoil the store's path. make() gets a path in an empty folder and may leave a file, a
// file with companions, or a directory there.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // what the error line must say was wrong
};

// gtest finds this by its name and argument type when it prints a parameter; without it, failures
// would show the raw bytes of the struct.
void PrintTo(const BadFileCase& bad, std::ostream* out) {
    *out << bad.name;
}

std::string randomBytes(std::size_t n, unsigned seed) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated, and different
    // seeds keep the files distinguishable.
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(rng());
    return out;
}

// A real store of many pages, folded into the main file.
void makeBigStore(const fs::path& file) {
    // 400 texts of 300 characters make about 120000 bytes of values, enough for a cut at half the
    // size to lose real pages.
    PreferenceStore store({.path = file});
    for (int i = 0; i < 400; ++i)
        store.setText("Key" + std::to_string(i), std::string(300, 'a' + i % 26));
    // Without this, rows could still sit in the "-wal" file and cutting the main file would not
    // damage them.
    store.checkpoint();
}

// Runs SQL on the file directly, bypassing the store, to build schemas the store would not create
// itself.
void makeDatabase(const fs::path& file, const char* sql) {
    auto db = store_test::rawOpen(file);
    store_test::rawExec(db, sql);
}

const BadFileCase kBadFiles[] = {
    {"RandomBytes", [](const fs::path& f) { store_test::writeBytes(f, randomBytes(8192, 1)); },
     "is not a database"},
    {"RandomBytesWithLog",
     [](const fs::path& f) {
         // The two companion files are random as well, so the test can check that they move
         // together with the main file.
         store_test::writeBytes(f, randomBytes(4096, 2));
         store_test::writeBytes(store_test::withSuffix(f, "-wal"), randomBytes(5000, 3));
         store_test::writeBytes(store_test::withSuffix(f, "-shm"), randomBytes(32768, 4));
     },
     "is not a database"},
    {"TruncatedMidway",
     [](const fs::path& f) {
         makeBigStore(f);
         // Half a file of whole pages plus 1000 bytes never falls on a page boundary, so the last
         // page is left incomplete.
         fs::resize_file(f, fs::file_size(f) / 2 + 1000);
     },
     "is corrupt"},
    {"TruncatedToItsHeader",
     [](const fs::path& f) {
         makeBigStore(f);
         // SQLite's header is 100 bytes long, so the cut falls inside it, but the 16-byte
         // signature at its start survives. The file therefore still looks like a database, unlike
         // the random bytes.
         fs::resize_file(f, 60);
     },
     "is corrupt"},
    {"NullInNotNullColumn",
     [](const fs::path& f) {
         // Written while the column allowed NULL, then the schema claims NOT NULL.
         makeDatabase(
             f,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT, value) WITHOUT "
             "ROWID;"
             "INSERT INTO prefs VALUES('a', NULL, 1);"
             "PRAGMA writable_schema = ON;"
             "UPDATE sqlite_schema SET sql = replace(sql, 'kind TEXT', 'kind TEXT NOT NULL')"
             " WHERE name = 'prefs';");
     },
     "fails the integrity check (NULL value in prefs.kind)"},
    {"OtherTablesOnly",
     [](const fs::path& f) { makeDatabase(f, "CREATE TABLE scores(level INTEGER, seconds REAL)"); },
     "holds no prefs table"},
    {"PrefsWithOtherColumns",
     [](const fs::path& f) {
         // "name" stands where "key" is expected and "kind" is missing, so the table has the right
         // name but cannot be read as entries.
         makeDatabase(
             f,
             "CREATE TABLE prefs(name TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('a', 1)");
     },
     "other columns than (key, kind, value)"},
    {"PrefsAsView",
     [](const fs::path& f) {
         // The view offers exactly the columns key, kind and value, so a check of the columns
         // alone would accept it.
         makeDatabase(f, "CREATE VIEW prefs AS SELECT 'a' AS key, 'int' AS kind, 1 AS value");
     },
     "not a table"},
    {"DirectoryInTheWay", [](const fs::path& f) { fs::create_directory(f); },
     "is not a regular file"},
};

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {
protected:
    void SetUp() override { log::clearHistory(); }
    // Must come before file, whose initializer uses it.
    TempDir dir;
    fs::path file = dir / "prefs.sqlite";
};

TEST_P(BadFileTest, IsMovedAsideUntouchedAndReplacedByAFreshStore) {
    const BadFileCase& bad = GetParam();
    bad.make(file);
    // A directory in the way has no bytes to compare, so for that case only the move and the log
    // line are checked.
    const bool isFile = fs::is_regular_file(file);
    const std::string original = isFile ? store_test::readBytes(file) : "";
    const std::string originalWal = store_test::readBytes(store_test::withSuffix(file, "-wal"));
    // Some make() functions open a store themselves; whatever that logged must not count as a line
    // of the open under test.
    log::clearHistory();

    {
        PreferenceStore store({.path = file, .retryInterval = 0ms});
        EXPECT_TRUE(store.entries().empty());
        store.setInt("TotalEarning", 2000);
        EXPECT_TRUE(store.flush());
    }

    // Exactly one line for the whole life of the store: it names the file, the reason and the new
    // name, and the writes afterwards add nothing.
    const auto lines = log::history();
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back().text);
    EXPECT_EQ(lines[0].severity, log::Severity::Error);
    EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(bad.reason), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("moved it aside"), std::string::npos) << lines[0].text;

    const auto aside = store_test::movedAside(file);
    ASSERT_FALSE(aside.empty());
    const fs::path& kept = aside.front();
    EXPECT_NE(lines[0].text.find(kept.filename().string()), std::string::npos);
    if (isFile) {
        EXPECT_EQ(store_test::readBytes(kept), original) << "the bad file is kept as found";
    }
    // The companions take the new main name plus their own suffix, so SQLite would still find them
    // beside the kept file. Only the log is compared byte for byte.
    if (!originalWal.empty()) {
        EXPECT_EQ(store_test::readBytes(store_test::withSuffix(kept, "-wal")), originalWal);
        EXPECT_TRUE(fs::exists(store_test::withSuffix(kept, "-shm")));
    }

    log::clearHistory();
    // The first store is closed by now, so 2000 can come only from disk, and an empty history
    // shows that the replacement opens without complaint.
    PreferenceStore reopened({.path = file});
    EXPECT_EQ(reopened.getInt("TotalEarning", 0), 2000);
    EXPECT_EQ(log::historySize(), 0u) << "the fresh store is sound";
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Store, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadFileTest, EachBadFileGetsItsOwnName) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    // Each round overwrites the fresh store left by the round before. Opening alone must move the
    // bad file, as nothing is written or flushed here.
    for (int i = 0; i < 3; ++i) {
        store_test::writeBytes(file, randomBytes(2048, 10 + i));
        PreferenceStore store({.path = file});
    }
    const auto aside = store_test::movedAside(file);
    ASSERT_EQ(aside.size(), 3u) << "three bad files within a second, none overwritten";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store_test::readBytes(aside[i]).size(), 2048u);
    }
}

// A store file we may not read, in a folder we may write. Root reads anything, so the
// store then runs in a child that gives root up first.
TEST(BadFileTest, UnreadableFileIsMovedAside) {
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directory(folder);
    // A process without root needs the execute bit to pass through the outer folder, and write
    // permission on "data" to rename the store file and create a new one there.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::all);
    const fs::path file = folder / "prefs.sqlite";
    {
        PreferenceStore store({.path = file});
        store.setInt("Coins", 3);
    }
    // Read while the permissions still allow it, for the comparison at the end.
    const std::string original = store_test::readBytes(file);
    fs::permissions(file, fs::perms::none);

    // The child reports through its exit status: 10 and 11 mean that the test could not be set up,
    // 1 and 2 that the store misbehaved, 0 that all went well.
    int status = store_test::inChild([&] {
        // The group has to go first: once the user id is given up, the process may no longer
        // change its group. A test not run as root skips both calls.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        if (access(file.c_str(), R_OK) == 0) return 11;
        log::configure({}, true);
        log::clearHistory();
        PreferenceStore store({.path = file});
        if (log::count("cannot be opened (unable to open database file (Permission denied)); "
                       "moved it aside") != 1) {
            return 1;
        }
        store.setInt("Coins", 4);
        // A history of one line means that after the move neither setInt() nor flush() logged
        // anything more.
        return store.flush() && log::historySize() == 1 ? 0 : 2;
    });
    ASSERT_NE(status, 10) << "could not give up root to test permissions";
    ASSERT_NE(status, 11) << "the file is readable after all";
    EXPECT_EQ(status, 0);

    const auto aside = store_test::movedAside(file);
    ASSERT_EQ(aside.size(), 1u);
    // Moving a file changes neither its owner nor its permissions, so it is still unreadable until
    // the read bit is added back.
    fs::permissions(aside[0], fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(store_test::readBytes(aside[0]), original);
    PreferenceStore fresh({.path = file});
    EXPECT_EQ(fresh.getInt("Coins", 0), 4);
}

// Rows edited by hand: each bad one is skipped with an error naming its key; the rest
// of the file loads and the file itself is kept.
TEST(BadRowTest, BadRowsAreSkippedByKey) {
    log::clearHistory();
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        PreferenceStore store({.path = file});
        store.setInt("Good", 1);
    }
    {
        auto db = store_test::rawOpen(file);
        // Each value must already have the type its kind asks for: 4294967296 is 2^32 and too wide
        // for a 32-bit int, '12' is text and is not converted, and 1e300 is far beyond the largest
        // float. Two rows are good: the whole number 2 is taken as a float, and 'Ann' is plain
        // text.
        store_test::rawExec(db,
                            "INSERT INTO prefs VALUES"
                            " ('Weird', 'vector3', '1,2,3'),"
                            " ('Shouty', 'INT', 3),"
                            " ('KindNumber', 5, 3),"
                            " ('Wide', 'int', 4294967296),"
                            " ('Spelled', 'int', '12'),"
                            " ('Fraction', 'int', 1.5),"
                            " ('Huge', 'float', 1e300),"
                            " ('Nothing', 'float', NULL),"
                            " ('Number', 'text', 5),"
                            " ('Bytes', 'text', X'00ff'),"
                            " ('Whole', 'float', 2),"
                            " ('Name', 'text', 'Ann'),"
                            " ('Straße', 'int', 'x'),"
                            " (CAST(X'FF0A4B6579' AS TEXT), 'bogus', 1)");
    }
    const char* skipped[] = {"Weird", "Shouty",  "KindNumber", "Wide",  "Spelled", "Fraction",
                             "Huge",  "Nothing", "Number",     "Bytes", "Straße"};
    log::clearHistory();

    PreferenceStore store({.path = file});
    for (const char* key : skipped) {
        EXPECT_EQ(log::count("key \"" + std::string(key) + "\""), 1u) << key;
        // No row holds -7, so getting it back proves that the key is absent and was not loaded
        // with a converted value.
        EXPECT_EQ(store.getInt(key, -7), -7) << key;
    }
    EXPECT_EQ(log::count("has unknown kind \"vector3\""), 1u);
    EXPECT_EQ(log::count("\\xff\\nKey\" has unknown kind \"bogus\""), 1u)
        << "a key of bad bytes is escaped, not printed raw";
    // Eleven keys are listed in skipped, and the row whose key has invalid bytes is the twelfth,
    // so twelve lines are expected.
    EXPECT_EQ(log::historySize(), std::size(skipped) + 1) << "one line per bad row, nothing else";
    EXPECT_TRUE(store_test::movedAside(file).empty());

    EXPECT_EQ(store.getInt("Good", 0), 1);
    EXPECT_EQ(store.getFloat("Whole", 0.0f), 2.0f) << "a hand-written 2 for 2.0";
    EXPECT_EQ(store.getText("Name", ""), "Ann");
    // Good, Whole and Name are the entries that loaded.
    EXPECT_EQ(store.entries().size(), 3u);

    // The game writing a skipped key replaces the bad row.
    store.setInt("Weird", 9);
    ASSERT_TRUE(store.flush());
    log::clearHistory();
    PreferenceStore reopened({.path = file});
    // The old row had the unknown kind 'vector3'; reading 9 without an error for this key shows
    // that both its kind and its value were replaced.
    EXPECT_EQ(reopened.getInt("Weird", 0), 9);
    EXPECT_EQ(log::count("\"Weird\""), 0u);
}

}  // namespace
}  // namespace platform::store
