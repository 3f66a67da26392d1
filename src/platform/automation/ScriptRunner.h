// Runs an automation script: JSON Lines, one action per line, in order.
//
// The runner is an engine system; it works in the input phase of every frame.
// Instant actions (press, set_pref, expect_…) run one after another in the same
// frame; waiting actions (wait, wait_scene, wait_pref, drive, autopilot) hold
// the script until they end or time out. wait_scene ends only once the scene
// has run a whole frame, so its start hooks have run before the next line. When
// every line has run the engine stops with exit code 0; at the first failure the
// runner prints "script line N: why" to standard error and stops the engine with
// exit code 1. Durations are in seconds of real (simulated) time. In headless runs,
// where that time runs far ahead of the wall clock, a waiting action also waits
// while a download is in flight and its clock stands still meanwhile, so a timeout
// is never spent before a server could answer.
//
// Actions beyond the built-in ones (driving, ad fill) are registered by the code
// that owns what they drive.
#pragma once

#include "platform/core/System.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::store {
class PreferenceStore;
enum class Kind : std::uint8_t;
}  // namespace platform::store
namespace platform::services {
class AppServices;
}
namespace platform::ui {
class UiSystem;
}

namespace platform::automation {

// One running action, handed to its handler every frame until it ends.
struct ActionRun {
    const nlohmann::json& action;  // the whole line's object
    int line;
    bool first;           // the first call for this action
    double elapsed;       // real seconds since it began
    std::string failure;  // set to fail the script

    // The action's own value (the value of its key) and further fields.
    const nlohmann::json& value(std::string_view key) const { return action.at(std::string(key)); }
    double number(std::string_view field, double fallback) const;
    // A number the script gives for field, checked: a whole number that fits a
    // 32-bit int, or a finite number that fits a float. Anything else sets
    // `failure`, naming the field, and gives nullopt.
    std::optional<int> integer(const nlohmann::json& value, std::string_view field);
    std::optional<float> real(const nlohmann::json& value, std::string_view field);
};

enum class Progress { Done, Running, Failed };
using ActionHandler = std::function<Progress(Engine&, ActionRun&)>;

struct ScriptContext {
    ui::UiSystem* ui = nullptr;
    store::PreferenceStore* store = nullptr;
    services::AppServices* services = nullptr;
    // The key table's kind of a key, so that 1 may mean the float 1.0.
    std::function<std::optional<store::Kind>(std::string_view)> kindOf{};
    // Called with the online flag of {"online": …} besides the services' switch.
    std::function<void(bool)> onlineChanged{};
    // Downloads started and not yet done; empty: none are counted.
    std::function<std::size_t()> downloadsInFlight{};
};

class ScriptRunner : public System {
public:
    // A line nests at most this deep; actions need two or three levels.
    static constexpr int kMaxDepth = 16;

    explicit ScriptRunner(ScriptContext context);

    // Reads and checks every line up front; false and a message naming the line for
    // a line that is not a JSON object with exactly one known action, or nests deeper
    // than kMaxDepth. A file that cannot be read (a folder, say) is an error too.
    bool load(const std::filesystem::path& file, std::string& error);
    bool loadText(std::string_view text, std::string& error);

    // Registers an action by its key (for example "drive"); the handler is called
    // every frame until it returns Done or Failed.
    void addAction(std::string key, ActionHandler handler);

    void onInput(Engine& engine) override;

    bool finished() const { return next_ >= lines_.size(); }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failureText_; }

private:
    struct Line {
        int number;
        nlohmann::json action;
        std::string key;
    };
    Progress run(Engine& engine, const Line& line, ActionRun& run);
    Progress builtIn(Engine& engine, const std::string& key, ActionRun& run);
    void fail(Engine& engine, int line, const std::string& why);
    bool holdForDownloads(Engine& engine);
    store::Kind kindOf(const std::string& key, const nlohmann::json& value) const;
    std::optional<std::string> prefMismatch(const std::string& key, const nlohmann::json& want,
                                            ActionRun& run) const;
    void setPref(const std::string& key, const nlohmann::json& value, ActionRun& run);

    ScriptContext ctx_;
    std::map<std::string, ActionHandler, std::less<>> extra_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    bool started_ = false;  // the current line has begun
    double startedAt_ = 0.0;
    bool holding_ = false;  // the current line waits for downloads
    bool failed_ = false;
    std::string failureText_;
};

}  // namespace platform::automation
