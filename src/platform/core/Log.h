// The debug log in three severities. Every line also lands in an in-memory
// history, which the automation's log expectations and the tests read.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Severity { Info, Warning, Error };

struct Line {
    Severity severity;
    std::string text;
};

// Sets up the sinks: standard error (unless quiet) with warnings and errors, info lines
// too when verbose; and, when path is not empty, a file that gets every line. Safe to
// call again; the history is kept.
void configure(const std::filesystem::path& file, bool quiet, bool verbose = false);

void write(Severity severity, std::string_view text);

inline void info(std::string_view text) {
    write(Severity::Info, text);
}
inline void warn(std::string_view text) {
    write(Severity::Warning, text);
}
inline void error(std::string_view text) {
    write(Severity::Error, text);
}

template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Error, fmt::format(format, std::forward<Args>(args)...));
}

// History of the lines written since the process started (or since clear()), for
// the automation's log checks and the tests. Bounded, so that a long session does not
// grow with it: the oldest lines go past kHistoryLines lines or kHistoryBytes of text,
// and a line keeps its first kHistoryLineBytes there (the sinks get all of it).
constexpr std::size_t kHistoryLines = 10'000;
constexpr std::size_t kHistoryBytes = 1024 * 1024;
constexpr std::size_t kHistoryLineBytes = 4096;

std::vector<Line> history();
std::size_t historySize();
bool contains(std::string_view substring);
std::size_t count(std::string_view substring);
void clearHistory();

}  // namespace platform::log
