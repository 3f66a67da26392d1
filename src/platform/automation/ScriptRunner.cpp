/*
 * Runs a script of one JSON object per line against the live engine, to drive it and check its
 * state. loadText() parses the lines and refuses unknown actions before anything runs; onInput()
 * then works through them, finishing as many as it can in one call and returning when a line is
 * still Running, to try it again on the next call. Each attempt gets an ActionRun with the time
 * elapsed, and reports trouble through its failure text or an exception. The first failed line
 * ends the script through fail() with quit code 1, while reaching the end quits with 0.
 */
#include "platform/automation/ScriptRunner.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <utility>

namespace platform::automation {

using nlohmann::json;
using store::Kind;

namespace {

constexpr double kDefaultTimeout = 10.0;

// Must match the branches of builtIn(). A name missing here is refused by loadText() unless
// addAction() registered it; a name listed here without a branch loads, then fails when its line
// is reached.
const char* const kBuiltIn[] = {
    "wait",        "wait_scene", "expect_scene", "load_scene",  "wait_pref",     "press",
    "slide",       "key",        "key_down",     "key_up",      "pad",           "pad_down",
    "pad_up",      "stick",      "set_pref",     "expect_pref", "expect_active", "expect_inactive",
    "expect_text", "expect_log", "wait_log",     "online",      "quit"};

bool isBuiltIn(std::string_view key) {
    for (const char* k : kBuiltIn)
        if (key == k) return true;
    return false;
}

// The action of a line is its first key that is not a modifier of another.
std::string actionKey(const json& line) {
    // nlohmann::json keeps object keys sorted, so "first" means alphabetical, not as written. In
    // {"press": "x", "arg": 2} the key "arg" comes first, which is why modifiers have to be
    // skipped by name. A line of modifiers alone yields an empty key, which loadText() refuses.
    for (const auto& [key, value] : line.items())
        if (key != "timeout" && key != "for" && key != "arg" && key != "value") return key;
    return {};
}

// A value as a log line or message shows it: short, and never throwing on bytes that
// are not UTF-8.
std::string describe(const json& j) {
    constexpr std::size_t kShown = 300;
    std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

}  // namespace

// A field that is absent or not a number gives the fallback instead of an error.
double ActionRun::number(std::string_view field, double fallback) const {
    auto it = action.find(std::string(field));
    return it != action.end() && it->is_number() ? it->get<double>() : fallback;
}

std::optional<int> ActionRun::integer(const json& value, std::string_view field) {
    using Limits = std::numeric_limits<int>;
    std::optional<int> whole;
    // Tested before is_number_integer(), which is also true for unsigned values. Read as int64,
    // 18446744073709551615 would turn into -1 and pass the range test below.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max()))
            whole = static_cast<int>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= Limits::min() && n <= Limits::max()) whole = static_cast<int>(n);
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // Accepts a float that is whole, so 3.0 gives 3 while 3.5 is refused. The range test has
        // to come before the cast, since casting a double that does not fit an int is undefined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= Limits::min() && d <= Limits::max())
            whole = static_cast<int>(d);
    }
    if (!whole)
        failure = fmt::format("\"{}\" must be a whole number from {} to {}, not {}", field,
                              Limits::min(), Limits::max(), describe(value));
    return whole;
}

std::optional<float> ActionRun::real(const json& value, std::string_view field) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // The limit is checked on the double, because converting one beyond float's range is
        // undefined: 1e39 is refused here. On success failure is left as it was.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
            return static_cast<float>(d);
    }
    failure = fmt::format("\"{}\" must be a finite number, not {}", field, describe(value));
    return std::nullopt;
}

ScriptRunner::ScriptRunner(ScriptContext context) : ctx_(std::move(context)) {
}

// Call this before loading a script that uses the key, since loadText() checks each action against
// extra_. A key already registered gets the new handler, and one that equals a built-in name takes
// its place, because run() looks here first.
void ScriptRunner::addAction(std::string key, ActionHandler handler) {
    extra_[std::move(key)] = std::move(handler);
}

bool ScriptRunner::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Opening a folder as a file succeeds on some platforms, so it is caught here with a clearer
    // message. With the error_code overload a missing path does not throw; it counts as no folder
    // and fails at the open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("cannot read script {}: it is a folder", file.string());
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // Copying an empty file sets the fail bit on text, not on in, so it passes the next check and
    // loads as a script without lines. onInput() then quits with 0 at once.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        error = fmt::format("cannot read script {}", file.string());
        return false;
    }
    return loadText(text.str(), error);
}

// Replaces the previous lines and starts from the first. On an error the lines before the bad one
// stay in lines_, so the caller must heed the result.
bool ScriptRunner::loadText(std::string_view text, std::string& error) {
    lines_.clear();
    next_ = 0;
    int number = 0;
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        // Counts blank lines too, so the number in messages is the line's position in the script
        // text.
        ++number;
        if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
        JsonReader reader(kMaxDepth);
        std::optional<json> parsed = reader.read(raw);
        if (!parsed) {
            error = fmt::format("script line {}: not a JSON object: {}", number,
                                reader.error().describe());
            return false;
        }
        json action = std::move(*parsed);
        if (!action.is_object()) {
            error = fmt::format("script line {}: not a JSON object", number);
            return false;
        }
        const std::string key = actionKey(action);
        if (key.empty() || (!isBuiltIn(key) && !extra_.count(key))) {
            error = fmt::format("script line {}: unknown action {}", number, describe(action));
            return false;
        }
        lines_.push_back(Line{number, std::move(action), key});
    }
    return true;
}

// Sets failed_, which makes later onInput() calls return at once, so the first failure is the one
// kept in failureText_. The message goes to stderr as well as the log.
void ScriptRunner::fail(Engine& engine, int line, const std::string& why) {
    failed_ = true;
    failureText_ = fmt::format("script line {}: {}", line, why);
    log::error("{}", failureText_);
    std::fprintf(stderr, "%s\n", failureText_.c_str());
    engine.quit(1);
}

bool ScriptRunner::holdForDownloads(Engine& engine) {
    const bool hold =
        started_ && engine.headless() && ctx_.downloadsInFlight && ctx_.downloadsInFlight() > 0;
    if (hold) {
        if (!holding_) log::info("Script: line {} waits for downloads", lines_[next_].number);
        // Moves the line's start forward by the frame just spent, so waiting for downloads does
        // not use up its timeout. A line started at 2.0 and held through 3 s of frames counts from
        // 5.0.
        startedAt_ += engine.time().unscaledDeltaTime;
        // Headless frames take microseconds; give the server the wall-clock time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    holding_ = hold;
    return hold;
}

void ScriptRunner::onInput(Engine& engine) {
    if (failed_ || engine.quitting()) return;
    if (holdForDownloads(engine)) return;
    // Lines that finish at once follow each other within the same call, so a run of checks sees
    // the same frame. started_ marks a line already logged and timed, which keeps a retry from
    // doing either again.
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        const double now = engine.time().realtime;
        if (!started_) {
            started_ = true;
            startedAt_ = now;
            log::info("Script: line {}: {}", line.number, describe(line.action));
        }
        // The third field is true on the attempt that starts the line, because startedAt_ was just
        // copied from now.
        ActionRun state{line.action, line.number, startedAt_ == now, now - startedAt_, {}};
        // Failed is preset so that an exception from run() lands in the failure branch below. This
        // is how a value of the wrong type is reported: get<std::string>() on a number throws, and
        // the text of the exception becomes the failure.
        Progress p = Progress::Failed;
        try {
            p = run(engine, line, state);
        } catch (const std::exception& e) {
            state.failure = e.what();
        }
        if (p == Progress::Running) return;
        if (p == Progress::Failed) {
            fail(engine, line.number, state.failure.empty() ? "failed" : state.failure);
            return;
        }
        started_ = false;
        ++next_;
        if (engine.quitting()) return;  // {"quit": true}
    }
    log::info("Script: every line ran");
    engine.quit(0);
}

// Registered handlers are looked up before the built-ins.
Progress ScriptRunner::run(Engine& engine, const Line& line, ActionRun& state) {
    if (auto it = extra_.find(line.key); it != extra_.end()) return it->second(engine, state);
    return builtIn(engine, line.key, state);
}

// A kind supplied by the context wins. Otherwise the JSON value decides: 5 is an Int, 5.0 a Float,
// "5" a Text. Other types such as true fall to Float and are then refused by the number check.
Kind ScriptRunner::kindOf(const std::string& key, const json& value) const {
    std::optional<Kind> kind = ctx_.kindOf ? ctx_.kindOf(key) : std::nullopt;
    if (kind) return *kind;
    return value.is_string() ? Kind::Text : value.is_number_integer() ? Kind::Int : Kind::Float;
}

// Returns a text when the preference differs from want. An empty result means either a match or a
// script error noted in run.failure, so the caller has to look at run.failure before taking it as
// a match.
std::optional<std::string> ScriptRunner::prefMismatch(const std::string& key, const json& want,
                                                      ActionRun& run) const {
    if (!ctx_.store) return "no preference store";
    switch (kindOf(key, want)) {
        case Kind::Int: {
            const auto w = run.integer(want, key);
            if (!w) return std::nullopt;  // a script error, in run.failure
            const int have = ctx_.store->getInt(key, 0);
            if (have == *w) return std::nullopt;
            return fmt::format("\"{}\" is {}, expected {}", key, have, describe(want));
        }
        case Kind::Float: {
            const auto w = run.real(want, key);
            if (!w) return std::nullopt;
            const float have = ctx_.store->getFloat(key, 0.0f);
            // The tolerance is 1e-6 for wanted values up to 1 in size and grows in proportion
            // above that: for 1000 a difference of 0.001 still matches.
            if (std::fabs(have - *w) <= 1e-6f * std::max(1.0f, std::fabs(*w))) return std::nullopt;
            return fmt::format("\"{}\" is {}, expected {}", key, have, describe(want));
        }
        case Kind::Text: {
            if (!want.is_string()) return fmt::format("{} wants a text", key);
            const std::string have = ctx_.store->getText(key, "");
            if (have == want.get<std::string>()) return std::nullopt;
            return fmt::format("\"{}\" is \"{}\", expected {}", key, have, describe(want));
        }
    }
    return std::nullopt;
}

void ScriptRunner::setPref(const std::string& key, const json& value, ActionRun& run) {
    if (!ctx_.store) {
        run.failure = "no preference store";
        return;
    }
    const Kind kind = kindOf(key, value);
    // Catches a text given for a number and a number given for a text. Values that are neither,
    // such as true for an Int, get past this and are refused by integer() or real() below, with
    // nothing stored.
    if ((kind == Kind::Text) != value.is_string()) {
        run.failure = fmt::format("\"{}\" holds a {}; {} does not fit", key, store::toString(kind),
                                  describe(value));
        return;
    }
    switch (kind) {
        case Kind::Int:
            if (const auto n = run.integer(value, key)) ctx_.store->setInt(key, *n);
            break;
        case Kind::Float:
            if (const auto f = run.real(value, key)) ctx_.store->setFloat(key, *f);
            break;
        case Kind::Text:
            ctx_.store->setText(key, value.get<std::string>());
            break;
    }
}

Progress ScriptRunner::builtIn(Engine& engine, const std::string& key, ActionRun& run) {
    const json& v = run.value(key);
    Scene& scene = engine.scene();
    // The waiting actions test their condition before this limit, so one that comes true late
    // still passes, and a timeout of 0 allows a single attempt.
    const double timeout = run.number("timeout", kDefaultTimeout);

    // The small allowance absorbs rounding in the subtraction: a wait of 0.1 from 0.2 to 0.3 has
    // an elapsed time of 0.09999999999999998 and would otherwise take one more frame.
    if (key == "wait")
        return run.elapsed + 1e-9 >= v.get<double>() ? Progress::Done : Progress::Running;

    if (key == "wait_scene") {
        // The new scene (not the one a reload of it replaces) after a whole frame of
        // it, so that its start hooks have run.
        const std::string name = v.get<std::string>();
        if (scene.name() == name && scene.framesRun() > 0 && !engine.scenes().pending(name))
            return Progress::Done;
        if (run.elapsed < timeout) return Progress::Running;
        run.failure = fmt::format("scene {} did not come within {} s (now: {})", describe(v),
                                  timeout, scene.name());
        return Progress::Failed;
    }
    if (key == "expect_scene") {
        if (scene.name() == v.get<std::string>()) return Progress::Done;
        run.failure = fmt::format("scene is {}, expected {}", scene.name(), describe(v));
        return Progress::Failed;
    }
    if (key == "load_scene") {
        if (!engine.scenes().has(v.get<std::string>())) {
            run.failure = fmt::format("no scene named {}", describe(v));
            return Progress::Failed;
        }
        // Done means the load was requested. A script that needs the scene to have run a frame
        // follows this with wait_scene.
        engine.scenes().load(v.get<std::string>());
        return Progress::Done;
    }
    if (key == "wait_pref" || key == "expect_pref") {
        std::string mismatch;
        // Goes through each key without stopping, so with several mismatches the message names the
        // last one.
        for (const auto& [k, want] : v.items())
            if (auto m = prefMismatch(k, want, run)) mismatch = *m;
        // Comes before the mismatch test and the timeout, so a malformed value ends wait_pref at
        // once instead of being retried or passing as a match.
        if (!run.failure.empty()) return Progress::Failed;
        if (mismatch.empty()) return Progress::Done;
        if (key == "wait_pref" && run.elapsed < timeout) return Progress::Running;
        run.failure =
            key == "wait_pref" ? fmt::format("{} after {} s", mismatch, timeout) : mismatch;
        return Progress::Failed;
    }
    if (key == "set_pref") {
        // Stops at the first key that fails; preferences set before it keep their new values.
        for (const auto& [k, value] : v.items()) {
            setPref(k, value, run);
            if (!run.failure.empty()) return Progress::Failed;
        }
        return Progress::Done;
    }
    if (key == "press") {
        const std::string operation = v.get<std::string>();
        std::optional<int> argument;
        if (run.action.contains("arg")) {
            argument = run.integer(run.action.at("arg"), "arg");
            if (!argument) return Progress::Failed;
        }
        int bound = 0;
        // Clicks the first bound button that is usable and no other. The count of bound ones lets
        // the failure message tell a wrong operation name (0 bound) from buttons that exist but
        // are disabled.
        for (ui::Button* b : scene.componentsOf<ui::Button>(true)) {
            if (!b->onClick.boundTo(operation, argument)) continue;
            ++bound;
            if (!b->interactable() || !ui::UiSystem::interactableInHierarchy(b->gameObject()))
                continue;
            // Logged before the click, so lines logged by the click's own handlers follow it.
            log::info("Script: clicking '{}'", b->gameObject().name());
            b->click();
            return Progress::Done;
        }
        run.failure = fmt::format(
            "no active, interactable button bound to {}{} in scene {} ({} bound, none usable)",
            operation, argument ? fmt::format(" with {}", *argument) : "", scene.name(), bound);
        return Progress::Failed;
    }
    if (key == "slide") {
        GameObject* o = scene.find(v.get<std::string>());
        // A missing "value" counts as 0. An object with both components has its slider moved, not
        // its scrollbar.
        const auto value = run.real(run.action.value("value", json(0.0)), "value");
        if (!value) return Progress::Failed;
        if (o && o->get<ui::Slider>()) {
            o->get<ui::Slider>()->setValue(*value);
            return Progress::Done;
        }
        if (o && o->get<ui::Scrollbar>()) {
            o->get<ui::Scrollbar>()->setValue(*value);
            return Progress::Done;
        }
        run.failure = fmt::format("no slider or scrollbar named {}", describe(v));
        return Progress::Failed;
    }
    if (key == "key" || key == "key_down" || key == "key_up") {
        const auto k = keyFromName(v.get<std::string>());
        if (!k) {
            run.failure = fmt::format("unknown key {}", describe(v));
            return Progress::Failed;
        }
        // A tap goes down and up in this frame; a key held stays down until key_up.
        if (key != "key_up") engine.input().setKey(*k, true);
        if (key != "key_down") engine.input().setKey(*k, false);
        return Progress::Done;
    }
    if (key == "pad" || key == "pad_down" || key == "pad_up") {
        // A value that is not a string is reported as an unknown button instead of throwing from
        // get().
        const auto b = v.is_string() ? gamepadButtonFromName(v.get<std::string>()) : std::nullopt;
        if (!b) {
            run.failure = fmt::format("unknown gamepad button {}", describe(v));
            return Progress::Failed;
        }
        // As the keys: a tap goes down and up in this frame, a held button waits for pad_up.
        if (key != "pad_up") engine.input().setGamepadButton(*b, true);
        if (key != "pad_down") engine.input().setGamepadButton(*b, false);
        return Progress::Done;
    }
    if (key == "stick") {
        if (!v.is_object() || v.empty()) {
            run.failure = fmt::format("\"stick\" wants axes and their values, not {}", describe(v));
            return Progress::Failed;
        }
        // Every axis checked before any moves: a bad line leaves the pad as it was.
        std::vector<std::pair<GamepadAxis, float>> moves;
        for (const auto& [name, value] : v.items()) {
            const auto axis = gamepadAxisFromName(name);
            if (!axis) {
                run.failure = fmt::format("unknown gamepad axis \"{}\"", name);
                return Progress::Failed;
            }
            const auto f = run.real(value, name);
            if (!f) return Progress::Failed;
            // Triggers run from 0 to 1 and other axes from -1 to 1, so -0.5 is refused for a
            // trigger and accepted for a stick.
            const float low = isTrigger(*axis) ? 0.0f : -1.0f;
            if (*f < low || *f > 1.0f) {
                run.failure = fmt::format("\"{}\" must lie within {}..1, not {}", name, low, *f);
                return Progress::Failed;
            }
            moves.emplace_back(*axis, *f);
        }
        for (const auto& [axis, f] : moves)
            engine.input().setGamepadAxis(axis, f);
        return Progress::Done;
    }
    if (key == "expect_active" || key == "expect_inactive") {
        GameObject* o = scene.find(v.get<std::string>());
        if (!o) {
            run.failure = fmt::format("no object named {} in scene {}", describe(v), scene.name());
            return Progress::Failed;
        }
        const bool wantActive = key == "expect_active";
        if (o->activeInHierarchy() == wantActive) return Progress::Done;
        // Reaching this means the state is the opposite of the wanted one, so expect_active
        // reports "inactive".
        run.failure = fmt::format("{} is {}", describe(v), wantActive ? "inactive" : "active");
        return Progress::Failed;
    }
    if (key == "expect_text") {
        for (const auto& [name, want] : v.items()) {
            GameObject* o = scene.find(name);
            ui::Text* text = o ? o->get<ui::Text>() : nullptr;
            if (!text) {
                run.failure = fmt::format("no text named \"{}\" in scene {}", name, scene.name());
                return Progress::Failed;
            }
            if (text->text() != want.get<std::string>()) {
                run.failure = fmt::format("\"{}\" shows \"{}\", expected {}", name, text->text(),
                                          describe(want));
                return Progress::Failed;
            }
        }
        return Progress::Done;
    }
    if (key == "expect_log") {
        if (log::contains(v.get<std::string>())) return Progress::Done;
        run.failure = fmt::format("the log has no line containing {}", describe(v));
        return Progress::Failed;
    }
    if (key == "wait_log") {
        // Any line since the start counts, as for expect_log, except the runner's own
        // echo of the script lines that name the text.
        const std::string text = v.get<std::string>();
        std::size_t echoes = 0;
        // Counts through next_ itself, because the current line was logged before this ran. It
        // searches the output of describe(), the same shortened form that was logged, so a text
        // cut off there is not counted. If this line alone names the text, the log count must
        // reach 2.
        for (std::size_t i = 0; i <= next_ && i < lines_.size(); ++i)
            echoes += describe(lines_[i].action).find(text) != std::string::npos ? 1 : 0;
        if (log::count(text) > echoes) return Progress::Done;
        if (run.elapsed < timeout) return Progress::Running;
        run.failure =
            fmt::format("no log line containing {} came within {} s", describe(v), timeout);
        return Progress::Failed;
    }
    if (key == "online") {
        const bool online = v.get<bool>();
        // The services switch before the callback runs, so code called by onlineChanged finds the
        // new state in place.
        if (ctx_.services) ctx_.services->setOffline(!online);
        if (ctx_.onlineChanged) ctx_.onlineChanged(online);
        return Progress::Done;
    }
    if (key == "quit") {
        log::info("Script: quit");
        // onInput() checks quitting() after this line is done, so the lines that follow are not
        // run.
        engine.quit(0);
        return Progress::Done;
    }
    // loadText() has already refused unknown keys, so this is reached for a name in kBuiltIn that
    // has no branch above.
    run.failure = fmt::format("unknown action {}", key);
    return Progress::Failed;
}

}  // namespace platform::automation
