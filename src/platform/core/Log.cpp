/*
 * Keeps one process-wide logger and a bounded in-memory history behind a single mutex. A written
 * line goes to the logger's sinks first and then, cut to a maximum length, into the history that
 * the query functions search. Configuring swaps the logger and leaves the history alone; writing
 * before that creates a default logger.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::log {
namespace {

struct State {
    std::mutex mutex;
    std::deque<Line> history;
    // Equals the summed text sizes in history, so whatever adds or drops a line must adjust it
    // too.
    std::size_t historyBytes = 0;
    std::shared_ptr<spdlog::logger> logger;
};

State& state() {
    // Built on first use, so logging from another static's constructor works.
    static State s;
    return s;
}

std::shared_ptr<spdlog::logger> makeLogger(const std::filesystem::path& file, bool quiet,
                                           bool verbose) {
    std::vector<spdlog::sink_ptr> sinks;
    if (!quiet) {
        sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        sinks.back()->set_level(verbose ? spdlog::level::info : spdlog::level::warn);
    }
    if (!file.empty()) {
        try {
            // The true empties an existing file. This sink sets no level of its own, so it takes
            // info lines even when stderr shows just warnings.
            sinks.push_back(
                std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true));
        } catch (const spdlog::spdlog_ex& e) {
            // A log file we cannot open must not stop the game; say so on stderr.
            auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
            // Written straight to a temporary sink, since the logger does not exist yet; it
            // therefore shows even when quiet.
            err->log(spdlog::details::log_msg("curbside", spdlog::level::err,
                                              fmt::format("cannot open log file: {}", e.what())));
        }
    }
    auto logger = std::make_shared<spdlog::logger>("curbside", sinks.begin(), sinks.end());
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    return logger;
}

spdlog::level::level_enum toSpd(Severity severity) {
    switch (severity) {
        case Severity::Info:
            return spdlog::level::info;
        case Severity::Warning:
            return spdlog::level::warn;
        case Severity::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void configure(const std::filesystem::path& file, bool quiet, bool verbose) {
    // Made before locking, so opening the file does not hold up writers.
    auto logger = makeLogger(file, quiet, verbose);
    std::lock_guard lock(state().mutex);
    state().logger = std::move(logger);
}

void write(Severity severity, std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.logger) s.logger = makeLogger({}, false, false);
    s.logger->log(toSpd(severity), text);
    // The sinks got the whole line; the history keeps its start.
    s.history.push_back(Line{severity, std::string(text.substr(0, kHistoryLineBytes))});
    s.historyBytes += s.history.back().text.size();
    // 256 lines of 4096 bytes fill the 1 MiB exactly and stay; one more byte of text pushes the
    // oldest line out.
    while (s.history.size() > kHistoryLines || s.historyBytes > kHistoryBytes) {
        s.historyBytes -= s.history.front().text.size();
        s.history.pop_front();
    }
}

std::vector<Line> history() {
    std::lock_guard lock(state().mutex);
    return {state().history.begin(), state().history.end()};
}

std::size_t historySize() {
    std::lock_guard lock(state().mutex);
    return state().history.size();
}

bool contains(std::string_view substring) {
    // Must not lock here: count() takes the same non-recursive mutex.
    return count(substring) > 0;
}

std::size_t count(std::string_view substring) {
    std::lock_guard lock(state().mutex);
    return static_cast<std::size_t>(
        std::count_if(state().history.begin(), state().history.end(),
                      [&](const Line& l) { return l.text.find(substring) != std::string::npos; }));
}

void clearHistory() {
    std::lock_guard lock(state().mutex);
    state().history.clear();
    state().historyBytes = 0;
}

}  // namespace platform::log
