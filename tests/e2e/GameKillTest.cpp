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
    int lines = 0;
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
    s.lines = line;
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

// Follows a running game's log to the last script line it has started. The log is
// flushed line by line, so what it says is what the game has reached.
class ScriptProgress {
public:
    explicit ScriptProgress(fs::path log) : log_(std::move(log)) {}

    int line() {
        std::ifstream in(log_);
        in.seekg(static_cast<std::streamoff>(read_));
        constexpr std::string_view kStarted = "Script: line ";
        std::string text;
        // Only whole lines count; a line still being written is read next time.
        while (std::getline(in, text) && !in.eof()) {
            read_ += text.size() + 1;
            const auto at = text.find(kStarted);
            if (at == std::string::npos) continue;
            const char* first = text.data() + at + kStarted.size();
            std::from_chars(first, text.data() + text.size(), line_);
        }
        return line_;
    }

private:
    fs::path log_;
    std::size_t read_ = 0;
    int line_ = 0;
};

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

    // Each kill lands at a random point of the script's progress, not of the clock, so a
    // loaded or a quick machine kills as often; now and then it lands in the start-up.
    const fs::path scriptFile = dir.path() / "round.jsonl";
    const fs::path log = dir.path() / "round.log";
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> startUpMs(5, 400);
    std::uniform_int_distribution<int> afterMs(0, 20);
    int status = 0;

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
        const bool inStartUp = percent(rng) < 10;
        const int target = std::uniform_int_distribution<int>(1, script.lines)(rng);
        ScriptProgress progress(log);
        bool ended = false;
        int stuckAt = -1;
        if (inStartUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(startUpMs(rng)));
        } else {
            // A game that starts no line for two minutes is stuck; the kill ends it.
            auto lastMove = std::chrono::steady_clock::now();
            int reached = 0;
            while (!ended && reached < target &&
                   std::chrono::steady_clock::now() - lastMove < std::chrono::seconds(120)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ended = waitpid(pid, &status, WNOHANG) == pid;
                if (const int now = progress.line(); now > reached) {
                    reached = now;
                    lastMove = std::chrono::steady_clock::now();
                }
            }
            stuckAt = ended || reached >= target ? -1 : reached;
            if (stuckAt < 0) std::this_thread::sleep_for(std::chrono::milliseconds(afterMs(rng)));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        ASSERT_LT(stuckAt, 0) << "the game stopped at line " << stuckAt;
        // A round whose game ended before its kill is checked all the same.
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
    RecordProperty("kills", kills);
    RecordProperty("levelsSeen", levelsSeen);
    EXPECT_GT(kills, kRounds / 2) << "the game mostly ended by itself: the test proves little";
    EXPECT_GT(next, 100) << "the game barely wrote: the test proves little";
    EXPECT_GT(levelsSeen, 0) << "no kill came after a level's end";
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << entry.path();
    }
}

}  // namespace
