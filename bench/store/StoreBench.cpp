// Preference store costs in one run: a read from memory against a bare unordered_map
// and the prepared SELECT it replaces, one key set and flushed (the usual frame), a
// flush of 20 keys, the worst main-thread stall over 20,000 writes while checkpoints
// run, the store's part of a scene-load frame, and a commit at synchronous = FULL to
// show what NORMAL saves per frame. The stalls and the scene-load frame are also run
// the way the store worked before its checkpointer (checkpoints on the main
// connection), and the end of the run prints each figure beside its floor.
#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::store::PreferenceStore;

// About as many keys as the game keeps.
void fill(PreferenceStore& store) {
    for (int i = 0; i < 60; ++i)
        store.setInt("Level" + std::to_string(i), i);
    store.setInt("TotalEarning", 2000);
    store.setFloat("MusicChange", 0.5f);
    store.setText("PlayerName", "Driver");
    store.checkpoint();
    // The commit after a truncating checkpoint writes the log's header and syncs it;
    // the game truncates only at shutdown, so the setup pays for that, not a frame.
    store.setInt("Warmup", 1);
    store.flush();
}

// A store in a scratch folder, holding what fill() puts in it.
struct FilledStore {
    platform::ScratchFolder dir{"curbside-store-bench"};
    PreferenceStore store{{.path = dir / "prefs.sqlite"}};
    FilledStore() { fill(store); }
};

void BM_GetInt(benchmark::State& state) {
    FilledStore filled;
    PreferenceStore& store = filled.store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt("TotalEarning", 0));
}
BENCHMARK(BM_GetInt);

// The floor of a read: the same keys in a bare hash map, looked up by string_view.
void BM_UnorderedMapRead(benchmark::State& state) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> map;
    for (int i = 0; i < 60; ++i)
        map.emplace("Level" + std::to_string(i), i);
    map.emplace("TotalEarning", 2000);  // the keys of fill(), so that the buckets match
    map.emplace("MusicChange", 0);
    map.emplace("PlayerName", 0);
    for (auto _ : state) {
        auto it = map.find(std::string_view("TotalEarning"));
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}
BENCHMARK(BM_UnorderedMapRead);

void BM_GetText(benchmark::State& state) {
    FilledStore filled;
    PreferenceStore& store = filled.store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getText("PlayerName", ""));
}
BENCHMARK(BM_GetText);

// What a read would cost if it went to the file.
void BM_PreparedSelect(benchmark::State& state) {
    platform::ScratchFolder dir("curbside-store-bench");
    {
        PreferenceStore store({.path = dir / "prefs.sqlite"});
        fill(store);
    }
    PreferenceStore holder(
        {.path = dir / "prefs.sqlite"});  // keeps the file in WAL mode, as in the game
    platform::store::Database db;
    db.open(dir / "prefs.sqlite", SQLITE_OPEN_READWRITE);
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

// Times the flush that commits. A flush that meets a running checkpoint leaves its
// write for a later one; those calls cost nothing and are not counted.
double timedCommit(PreferenceStore& store) {
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        const bool committed = store.flush();
        const auto took = std::chrono::steady_clock::now() - start;
        if (committed) return std::chrono::duration<double>(took).count();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void BM_SetIntAndFlush(benchmark::State& state) {
    FilledStore filled;
    PreferenceStore& store = filled.store;
    int value = 0;
    for (auto _ : state) {
        store.setInt("TotalEarning", ++value);
        state.SetIterationTime(timedCommit(store));
    }
}
BENCHMARK(BM_SetIntAndFlush)->UseManualTime();

void BM_Flush20Keys(benchmark::State& state) {
    FilledStore filled;
    PreferenceStore& store = filled.store;
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (int i = 0; i < 20; ++i)
            store.setInt("Level" + std::to_string(i), value + i);
        state.SetIterationTime(timedCommit(store));
    }
}
BENCHMARK(BM_Flush20Keys)->UseManualTime();

// A scene change: one changed key, then the syncing checkpoint.
void BM_SetAndCheckpoint(benchmark::State& state) {
    FilledStore filled;
    PreferenceStore& store = filled.store;
    int value = 0;
    for (auto _ : state) {
        store.setInt("TotalEarning", ++value);
        if (!store.checkpoint()) state.SkipWithError("checkpoint failed");
    }
}
BENCHMARK(BM_SetAndCheckpoint)->Unit(benchmark::kMillisecond);

// The store's own commit, run by hand at synchronous = FULL: one fsync per frame.
void BM_CommitSynchronousFull(benchmark::State& state) {
    platform::ScratchFolder dir("curbside-store-bench");
    {
        PreferenceStore store({.path = dir / "prefs.sqlite"});
        fill(store);
    }
    platform::store::Database db;
    db.open(dir / "prefs.sqlite", SQLITE_OPEN_READWRITE);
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

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The longest, the 99.9th and 99th percentile and the median of the stalls, as counters.
void reportStalls(benchmark::State& state, std::vector<double> stalls) {
    std::sort(stalls.begin(), stalls.end());
    const auto at = [&](double q) {
        return stalls[std::min(stalls.size() - 1, static_cast<std::size_t>(q * stalls.size()))];
    };
    state.counters["worst_us"] = stalls.back();
    state.counters["p999_us"] = at(0.999);
    state.counters["p99_us"] = at(0.99);
    state.counters["median_us"] = at(0.5);
}

constexpr int kWrites = 20'000;
constexpr int kWritesPerScene = 200;  // a scene change, with its checkpoint, this often

// kWrites frames' writes, one every range(0) microseconds (0: back to back, far faster
// than frames come), a scene change every kWritesPerScene; each call on the main
// thread is timed. write(i) returns whether the write went in at once.
template <class Write, class SceneChange>
void timeStalls(benchmark::State& state, Write write, SceneChange sceneChange) {
    const auto period = std::chrono::microseconds(state.range(0));
    std::vector<double> stalls;
    stalls.reserve(kWrites + kWrites / kWritesPerScene);
    int waited = 0;
    auto next = Clock::now();
    for (int i = 0; i < kWrites; ++i) {
        next += period;
        std::this_thread::sleep_until(next);
        auto start = Clock::now();
        waited += write(i) ? 0 : 1;
        stalls.push_back(microseconds(Clock::now() - start));
        if (i % kWritesPerScene == kWritesPerScene - 1) {
            start = Clock::now();
            sceneChange();
            stalls.push_back(microseconds(Clock::now() - start));
        }
    }
    reportStalls(state, std::move(stalls));
    // Writes that met a running checkpoint and went in with a later flush.
    state.counters["waited"] = waited;
}

void BM_WorstStall20000Writes(benchmark::State& state) {
    for (auto _ : state) {
        FilledStore filled;
        PreferenceStore& store = filled.store;
        timeStalls(
            state,
            [&](int i) {
                store.setInt("Timer", i);
                return store.flush();
            },
            [&] { store.requestCheckpoint(); });
        for (int tries = 0; !store.flush() && tries < 10'000; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!store.checkpoint() || store.getInt("Timer", 0) != kWrites - 1) {
            state.SkipWithError("the writes did not all land");
        }
    }
}
BENCHMARK(BM_WorstStall20000Writes)->Arg(0)->Arg(250)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: the worst "stall" of work that never touches a disk, 20,000 steps of a few
// microseconds each. What it shows is the host taking the thread away.
void BM_WorstStall20000StepsOfCpuWork(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> stalls;
        stalls.reserve(kWrites);
        std::uint64_t x = 1;
        for (int i = 0; i < kWrites; ++i) {
            const auto start = Clock::now();
            for (int k = 0; k < 20'000; ++k)
                x = x * 6364136223846793005ull + 1442695040888963407ull;
            benchmark::DoNotOptimize(x);
            stalls.push_back(microseconds(Clock::now() - start));
        }
        reportStalls(state, std::move(stalls));
    }
}
BENCHMARK(BM_WorstStall20000StepsOfCpuWork)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same writes as the store made them before its checkpointer: on one connection,
// a passive checkpoint in the flush once the log passed 4096 frames, and a
// truncating one at each scene change.
class MainThreadCheckpoints {
public:
    explicit MainThreadCheckpoints(const fs::path& file) {
        {
            PreferenceStore store({.path = file});
            fill(store);
        }
        db_.open(file, SQLITE_OPEN_READWRITE);
        db_.exec(
            "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0; "
            "PRAGMA journal_size_limit = 1048576; PRAGMA journal_mode = WAL");
        db_.prepare(
            "INSERT INTO prefs(key, kind, value) VALUES('Timer', 'int', ?1) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            upsert_);
        sqlite3_wal_hook(
            db_.get(),
            [](void* frames, sqlite3*, const char*, int n) {
                *static_cast<int*>(frames) = n;
                return SQLITE_OK;
            },
            &frames_);
    }
    bool write(int value) {
        db_.exec("BEGIN IMMEDIATE");
        upsert_.bind(1, static_cast<std::int64_t>(value));
        const bool ok = upsert_.step() == SQLITE_DONE;
        upsert_.reset();
        if (db_.exec("COMMIT") != SQLITE_OK || !ok) return false;
        if (frames_ >= 4096) checkpoint(SQLITE_CHECKPOINT_PASSIVE);
        return true;
    }
    void checkpoint(int mode) {
        int log = 0;
        int copied = 0;
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, mode, &log, &copied);
        if (copied >= log) frames_ = 0;
    }

private:
    platform::store::Database db_;
    platform::store::Statement upsert_;
    int frames_ = 0;
};

void BM_WorstStall20000WritesMainThreadCheckpoints(benchmark::State& state) {
    for (auto _ : state) {
        platform::ScratchFolder dir("curbside-store-bench");
        MainThreadCheckpoints store(dir / "prefs.sqlite");
        timeStalls(
            state,
            [&](int i) {
                if (!store.write(i)) state.SkipWithError("write failed");
                return true;
            },
            [&] { store.checkpoint(SQLITE_CHECKPOINT_TRUNCATE); });
    }
}
BENCHMARK(BM_WorstStall20000WritesMainThreadCheckpoints)
    ->Arg(0)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The store's part of a scene-load frame, after a scene's worth of writes: the flush
// and the checkpoint request (the checkpoint itself runs on the worker meanwhile).
void BM_SceneLoadFrame(benchmark::State& state) {
    FilledStore filled;
    PreferenceStore& store = filled.store;
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerScene; ++i) {
            store.setInt("Timer", ++value);
            store.flush();
        }
        store.setInt("Level", value);
        const auto start = Clock::now();
        store.requestCheckpoint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_SceneLoadFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same frame when the checkpoint ran in it, on the main connection.
void BM_SceneLoadFrameMainThreadCheckpoint(benchmark::State& state) {
    platform::ScratchFolder dir("curbside-store-bench");
    MainThreadCheckpoints store(dir / "prefs.sqlite");
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerScene; ++i)
            store.write(++value);
        const auto start = Clock::now();
        store.write(++value);
        store.checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_SceneLoadFrameMainThreadCheckpoint)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// Keeps every run's figures, so that the end of the run can print them side by side:
// with --benchmark_repetitions, the median of the repetitions (of each counter too).
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With --benchmark_report_aggregates_only, the medians are all there is.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
            Samples& s = samples_[median ? run.run_name.str() : run.benchmark_name()];
            s.nanoseconds.push_back(run.GetAdjustedRealTime() *
                                    benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                    benchmark::GetTimeUnitMultiplier(run.time_unit));
            for (const auto& [name, counter] : run.counters)
                s.counters[name].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Figures {
        double nanoseconds = 0.0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figures> figures() const {
        std::map<std::string, Figures> out;
        for (const auto& [name, s] : samples_) {
            Figures& f = out[name];
            f.nanoseconds = median(s.nanoseconds);
            for (const auto& [counter, values] : s.counters)
                f.counters[counter] = median(values);
        }
        return out;
    }

private:
    struct Samples {
        std::vector<double> nanoseconds;
        std::map<std::string, std::vector<double>> counters;
    };
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, Samples> samples_;
};

void printSideBySide(const Collector& c) {
    const auto figures = c.figures();
    const auto find = [&](const std::string& name) -> const Collector::Figures* {
        auto it = figures.find(name);
        return it == figures.end() ? nullptr : &it->second;
    };
    std::printf("\n");
    if (auto* store = find("BM_GetInt"), *map = find("BM_UnorderedMapRead"); store && map) {
        std::printf("store read: %.1f ns, bare unordered_map %.1f ns: %.2fx\n", store->nanoseconds,
                    map->nanoseconds, store->nanoseconds / map->nanoseconds);
    }
    const auto* floor = find("BM_WorstStall20000StepsOfCpuWork/iterations:1");
    for (const char* pace : {"0", "250"}) {
        const auto* now = find(fmt::format("BM_WorstStall20000Writes/{}/iterations:1", pace));
        const auto* before = find(
            fmt::format("BM_WorstStall20000WritesMainThreadCheckpoints/{}/iterations:1", pace));
        if (!now || !before || !floor) continue;
        std::printf(
            "worst main-thread stall over %d writes %s: %.3f ms (p99.9 %.3f ms, %.0f waited "
            "for a checkpoint); with the checkpoints on the main connection %.3f ms (p99.9 "
            "%.3f ms); floor, CPU work alone: %.3f ms (p99.9 %.3f ms)\n",
            kWrites, std::string(pace) == "0" ? "back to back" : "one every 250 us",
            now->counters.at("worst_us") / 1000, now->counters.at("p999_us") / 1000,
            now->counters.at("waited"), before->counters.at("worst_us") / 1000,
            before->counters.at("p999_us") / 1000, floor->counters.at("worst_us") / 1000,
            floor->counters.at("p999_us") / 1000);
    }
    if (auto* now = find("BM_SceneLoadFrame/iterations:300/manual_time"),
        *before = find("BM_SceneLoadFrameMainThreadCheckpoint/iterations:300/manual_time");
        now && before) {
        std::printf(
            "the store in a scene-load frame: %.1f us; with the checkpoint in the frame %.1f us "
            "(%.0fx)\n",
            now->nanoseconds / 1000, before->nanoseconds / 1000,
            before->nanoseconds / now->nanoseconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::log::configure({}, true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSideBySide(collector);
    benchmark::Shutdown();
    return 0;
}
