// Start-up and memory of the real game binary against a bare SDL2 + GL program, both run
// as fresh processes with the present probe preloaded (see PresentProbe.cpp), so neither
// program is changed for the measurement:
//  - StartToFirstFrame: from the spawn to the first presented frame (the game's splash),
//    the game and the bare program taking turns in every iteration;
//  - ResidentMemory: resident memory while level 30 is played at quality 2 (a script
//    loads it and drives), against the bare program presenting frames as long.
// Needs a display: run it with bench/run-windowed build/bench/start/start_bench.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Probe {
    long long firstNs = 0;  // CLOCK_MONOTONIC of the first present
    long long nowNs = 0;
    long rssKb = 0;
    long peakKb = 0;
};

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Spawns the program with the probe preloaded and waits for its report. spawnedNs
// receives the moment just before the spawn.
std::optional<Probe> run(const std::vector<std::string>& argv, double reportAfter,
                         long long& spawnedNs) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0) env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + CURBSIDE_PRESENT_PROBE);
    env.push_back("CURBSIDE_PROBE_FD=" + std::to_string(fds[1]));
    env.push_back("CURBSIDE_PROBE_AFTER=" + std::to_string(reportAfter));
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end stays open in the child under the same number.
    posix_spawn_file_actions_adddup2(&actions, fds[1], fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    spawnedNs = nowNs();
    const int failed = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string line;
    char buffer[256];
    pollfd p{fds[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 60000) > 0) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (line.find('\n') == std::string::npos) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    Probe probe;
    std::istringstream in(line);
    if (!(in >> probe.firstNs >> probe.nowNs >> probe.rssKb >> probe.peakKb)) return std::nullopt;
    return probe;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A data folder of the game's own, with a store from an earlier run: the start of a
// returning player.
const std::string& dataDir() {
    static const std::string dir = [] {
        std::random_device rd;
        const auto path =
            std::filesystem::temp_directory_path() / ("curbside-start-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

std::vector<std::string> game(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {CURBSIDE_GAME, "--data-dir", dataDir(), "--platform", "linux"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

const std::vector<std::string> kBare = {CURBSIDE_BARE_START};

void StartToFirstFrame(benchmark::State& state) {
    long long spawned = 0;
    if (!run(game(), 0.0, spawned)) {  // the store is made here, not in a timed start
        state.SkipWithError("the game did not present a frame (is there a display?)");
        return;
    }
    std::vector<double> gameMs, bareMs;
    for (auto _ : state) {
        const auto g = run(game(), 0.0, spawned);
        const double gameSeconds = g ? static_cast<double>(g->firstNs - spawned) * 1e-9 : 0.0;
        const auto b = run(kBare, 0.0, spawned);
        const double bareSeconds = b ? static_cast<double>(b->firstNs - spawned) * 1e-9 : 0.0;
        if (!g || !b) {
            state.SkipWithError("a program ended without presenting a frame");
            return;
        }
        state.SetIterationTime(gameSeconds);
        gameMs.push_back(gameSeconds * 1e3);
        bareMs.push_back(bareSeconds * 1e3);
    }
    state.counters["game_ms"] = median(gameMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(gameMs) / median(bareMs);
}
BENCHMARK(StartToFirstFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void ResidentMemory(benchmark::State& state) {
    const std::string script = dataDir() + "/level30.jsonl";
    std::ofstream(script)
        << R"({"set_pref": {"Level": 30, "Vehicle": 7, "hurdleHint": 1, "hint": 1, "OnGear": 1}}
{"quality": 2}
{"load_scene": "GamePlay"}
{"wait": 1.0}
{"gear": "D"}
{"drive": {"throttle": 0.6, "steer": 0.2}, "for": 60}
)";
    std::vector<double> gameMiB, bareMiB;
    long long spawned = 0;
    for (auto _ : state) {
        const auto g = run(game({"--script", script}), 8.0, spawned);
        const auto b = run(kBare, 8.0, spawned);
        if (!g || !b) {
            state.SkipWithError("a program ended before it was measured");
            return;
        }
        gameMiB.push_back(static_cast<double>(g->rssKb) / 1024.0);
        bareMiB.push_back(static_cast<double>(b->rssKb) / 1024.0);
        state.counters["game_peak_MiB"] = static_cast<double>(g->peakKb) / 1024.0;
    }
    state.counters["game_MiB"] = median(gameMiB);
    state.counters["bare_MiB"] = median(bareMiB);
    state.counters["ratio"] = median(gameMiB) / median(bareMiB);
}
BENCHMARK(ResidentMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
