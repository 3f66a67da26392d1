// The real game, headless, killed at random moments while it writes preferences,
// changes scenes and ends levels. After each kill the store must pass the integrity
// check, hold every write the game had flushed, and keep progress from going back.
#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::store::PreferenceStore;

// One round's script: counter writes a frame apart, with scene changes and played
// levels among them. sets maps the line of each counter write to its value.
struct Script {
    std::string text;
    std::map<int, int> sets;
};

Script makeScript(int firstValue) {
    Script s;
    std::ostringstream out;
    int line = 0;
    const auto add = [&](const std::string& action) {
        out << action << '\n';
        return ++line;
    };
    // Past the first-run screens, so that nothing resets the coins.
    add(R"({"set_pref": {"FirstTime": 1, "Level": 1, "Vehicle": 0, "Expert": 0, "hint": 1,)"
        R"( "hurdleHint": 1, "OnGear": 1}})");
    const char* scenes[] = {"MainMenu", "CarSelection", "LevelSelection"};
    for (int i = 0; i < 3000; ++i) {
        const int value = firstValue + i;
        const int at = add(R"({"set_pref": {"KillCounter": )" + std::to_string(value) +
                           R"(, "KillText": "frame )" + std::to_string(value) + R"("}})");
        s.sets[at] = value;
        add(R"({"wait": 0.01})");
        if (i % 40 == 20) {
            const std::string scene = scenes[(i / 40) % 3];
            add(R"({"load_scene": ")" + scene + R"("})");
            add(R"({"wait_scene": ")" + scene + R"(", "timeout": 5})");
        }
        if (i % 150 == 75) {
            add(R"({"load_scene": "GamePlay"})");
            add(R"({"wait_scene": "GamePlay", "timeout": 5})");
            add(R"({"autopilot": true, "timeout": 90})");
            add(R"({"wait_scene": "GameOver", "timeout": 10})");
        }
    }
    s.text = out.str();
    return s;
}

// The highest counter value the game had flushed. A counter's write is committed at
// the end of its frame, and the log's line of the next write comes a frame later;
// unless the store said its writes wait for a checkpoint, in which case they are in
// once it says they go on.
int confirmed(const fs::path& log, const Script& script) {
    std::ifstream in(log);
    constexpr std::string_view kStarted = "Script: line ";
    int best = -1;
    int held = -1;
    bool waiting = false;
    auto next = script.sets.begin();
    std::string text;
    while (std::getline(in, text)) {
        if (text.find("writes wait for a checkpoint") != std::string::npos) {
            waiting = true;
            continue;
        }
        if (text.find("writes go on") != std::string::npos) {
            waiting = false;
            best = std::max(best, held);
            continue;
        }
        const auto at = text.find(kStarted);
        if (at == std::string::npos) continue;
        int line = 0;
        const char* first = text.data() + at + kStarted.size();
        if (std::from_chars(first, text.data() + text.size(), line).ec != std::errc()) continue;
        // Every counter written on an earlier line, in an earlier frame, has been flushed.
        for (; next != script.sets.end() && next->first < line - 1; ++next)
            (waiting ? held : best) = std::max(waiting ? held : best, next->second);
    }
    return best;
}

std::string integrity(const fs::path& file) {
    platform::store::Database db;
    if (db.open(file, SQLITE_OPEN_READWRITE) != SQLITE_OK) return db.message();
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    platform::store::Statement check;
    if (db.prepare("PRAGMA integrity_check", check) != SQLITE_OK || check.step() != SQLITE_ROW)
        return db.message();
    return std::string(check.columnText(0));
}

pid_t spawnGame(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

std::vector<std::string> gameArgs(const fs::path& data, const fs::path& script,
                                  const fs::path& log) {
    return {CURBSIDE_BINARY, "--headless",    "--data-dir", data.string(),
            "--script",      script.string(), "--log",      log.string()};
}

TEST(GameKillTest, NothingFlushedIsLostAndTheStoreStaysSound) {
    platform::ScratchFolder dir("curbside-kill");
    const fs::path data = dir.path() / "data";
    const fs::path file = data / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    platform::log::configure({}, true);

    // One run to the end, timed: the kills then land anywhere from the start-up to the
    // script's end, whatever the build's speed.
    const fs::path scriptFile = dir.path() / "round.jsonl";
    const fs::path log = dir.path() / "round.log";
    std::ofstream(scriptFile) << makeScript(0).text;
    const auto started = std::chrono::steady_clock::now();
    const pid_t whole =
        spawnGame(gameArgs(dir.path() / "whole", scriptFile, log), dir.path() / "round.out");
    ASSERT_GT(whole, 0);
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the script fails on its own";
    const auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    std::uniform_int_distribution<int> delayMs(5, static_cast<int>(std::max<long>(wholeMs, 50)));

    int next = 0;
    int earning = 0;
    int unlocked = 0;
    int levelsSeen = 0;
    int kills = 0;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Script script = makeScript(next);
        std::ofstream(scriptFile) << script.text;
        fs::remove(log);

        const pid_t pid = spawnGame(gameArgs(data, scriptFile, log), dir.path() / "round.out");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Now and then a round runs faster than the timed one and ends first: checked all
        // the same.
        const bool killed = WIFSIGNALED(status);
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the game failed, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        kills += killed;

        if (!fs::exists(file)) continue;  // killed before it made its store
        // As the kill left it, before anything opens it for writing.
        ASSERT_EQ(integrity(file), "ok");
        const int flushed = confirmed(log, script);
        {
            std::ifstream in(log);
            std::stringstream all;
            all << in.rdbuf();
            levelsSeen += all.str().find("Scene: loading 'GameOver'") != std::string::npos;
        }

        platform::log::clearHistory();
        PreferenceStore store({.path = file});
        EXPECT_EQ(platform::log::count("preference store"), 0u) << "the store opened cleanly";
        const int counter = store.getInt("KillCounter", -1);
        EXPECT_GE(counter, flushed) << "a write the game had flushed is missing";
        if (counter >= 0) {
            // All or nothing: the keys of one flush arrive together.
            EXPECT_EQ(store.getText("KillText", ""), "frame " + std::to_string(counter));
        }
        EXPECT_GE(store.getInt("TotalEarning", 0), earning) << "coins went back";
        EXPECT_GE(store.getInt("UnlockedLevel", 0), unlocked) << "a level locked again";
        earning = store.getInt("TotalEarning", 0);
        unlocked = store.getInt("UnlockedLevel", 0);
        next = std::max(next, counter + 1);
    }
    EXPECT_GT(kills, kRounds / 2) << "the game mostly ended by itself: the test proves little";
    EXPECT_GT(next, 100) << "the game barely wrote: the test proves little";
    EXPECT_GT(levelsSeen, 0) << "no kill came after a level's end";
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << entry.path();
    }
}

}  // namespace
