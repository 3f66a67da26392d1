// Preference store costs in one run: a read from memory against the prepared SELECT
// it replaces, one key set and flushed (the usual frame), a flush of 20 keys, the
// explicit checkpoint kept off the frame path, and a commit at synchronous = FULL
// to show what NORMAL saves per frame.
#include "platform/core/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::store::PreferenceStore;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "curbside-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path file() const { return path_ / "prefs.sqlite"; }

private:
    fs::path path_;
};

// About as many keys as the game keeps.
void fill(PreferenceStore& store) {
    for (int i = 0; i < 60; ++i)
        store.setInt("Level" + std::to_string(i), i);
    store.setInt("TotalEarning", 2000);
    store.setFloat("MusicChange", 0.5f);
    store.setText("PlayerName", "Driver");
    store.checkpoint();
}

void BM_GetInt(benchmark::State& state) {
    ScratchDir dir;
    PreferenceStore store({.path = dir.file()});
    fill(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt("TotalEarning", 0));
}
BENCHMARK(BM_GetInt);

void BM_GetText(benchmark::State& state) {
    ScratchDir dir;
    PreferenceStore store({.path = dir.file()});
    fill(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getText("PlayerName", ""));
}
BENCHMARK(BM_GetText);

// What a read would cost if it went to the file.
void BM_PreparedSelect(benchmark::State& state) {
    ScratchDir dir;
    {
        PreferenceStore store({.path = dir.file()});
        fill(store);
    }
    PreferenceStore holder({.path = dir.file()});  // keeps the file in WAL mode, as in the game
    platform::store::Database db;
    db.open(dir.file(), SQLITE_OPEN_READWRITE);
    platform::store::Statement select;
    db.prepare("SELECT value FROM prefs WHERE key = ?1", select);
    for (auto _ : state) {
        select.bind(1, std::string_view("TotalEarning"));
        if (select.step() != SQLITE_ROW) state.SkipWithError("no row");
        benchmark::DoNotOptimize(select.columnInt(0));
        select.reset();
    }
}
BENCHMARK(BM_PreparedSelect);

void BM_SetIntAndFlush(benchmark::State& state) {
    ScratchDir dir;
    PreferenceStore store({.path = dir.file()});
    fill(store);
    int value = 0;
    for (auto _ : state) {
        store.setInt("TotalEarning", ++value);
        if (!store.flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_SetIntAndFlush);

void BM_Flush20Keys(benchmark::State& state) {
    ScratchDir dir;
    PreferenceStore store({.path = dir.file()});
    fill(store);
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (int i = 0; i < 20; ++i)
            store.setInt("Level" + std::to_string(i), value + i);
        if (!store.flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_Flush20Keys);

// A scene change: one changed key, then the syncing checkpoint.
void BM_SetAndCheckpoint(benchmark::State& state) {
    ScratchDir dir;
    PreferenceStore store({.path = dir.file()});
    fill(store);
    int value = 0;
    for (auto _ : state) {
        store.setInt("TotalEarning", ++value);
        if (!store.checkpoint()) state.SkipWithError("checkpoint failed");
    }
}
BENCHMARK(BM_SetAndCheckpoint)->Unit(benchmark::kMillisecond);

// The store's own commit, run by hand at synchronous = FULL: one fsync per frame.
void BM_CommitSynchronousFull(benchmark::State& state) {
    ScratchDir dir;
    {
        PreferenceStore store({.path = dir.file()});
        fill(store);
    }
    platform::store::Database db;
    db.open(dir.file(), SQLITE_OPEN_READWRITE);
    db.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 0");
    platform::store::Statement upsert;
    db.prepare("UPDATE prefs SET value = ?1 WHERE key = 'TotalEarning'", upsert);
    std::int64_t value = 0;
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        upsert.bind(1, ++value);
        if (upsert.step() != SQLITE_DONE) state.SkipWithError("update failed");
        upsert.reset();
        if (db.exec("COMMIT") != SQLITE_OK) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_CommitSynchronousFull);

}  // namespace

int main(int argc, char** argv) {
    platform::log::configure({}, true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
