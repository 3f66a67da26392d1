/*
 * Turns jobs and run outcomes into lines of space-separated fields and back, and holds the
 * worker's loop of reading a job, driving it and writing the outcome. The parent uses jobLine and
 * parseRunLine, the worker parseJobLine and runLine, so the two halves of each pair must keep the
 * same fields in the same order.
 */
#include "game/validation/ValidationWorker.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

namespace game::validation {

namespace {

// The line's words, or nothing unless there are exactly `count`.
std::optional<std::vector<std::string_view>> words(std::string_view line, std::size_t count) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        // The last word has no space after it: find gives npos, which min brings down to the
        // line's length.
        const std::size_t end = std::min(line.find(' '), line.size());
        out.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

template <class T>
bool read(std::string_view word, T& value) {
    // The number must fill the whole word: for "12x" from_chars stops before the x, so the word is
    // refused although 12 was read.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

// Shortest round-trip forms: the parent prints exactly what the worker measured.
std::string runLine(const ValidationRun& r) {
    return fmt::format("{} {} {} {} {} {} {} {}", r.level, r.vehicle, r.completed ? 1 : 0,
                       r.failed ? 1 : 0, r.collisions, r.seconds, r.hurdleWaits, r.clearance);
}

std::optional<ValidationRun> parseRunLine(const std::string& line) {
    const auto w = words(line, 8);
    if (!w) return std::nullopt;
    ValidationRun r;
    int completed = 0, failed = 0;
    if (!read((*w)[0], r.level) || !read((*w)[1], r.vehicle) || !read((*w)[2], completed) ||
        !read((*w)[3], failed) || !read((*w)[4], r.collisions) || !read((*w)[5], r.seconds) ||
        !read((*w)[6], r.hurdleWaits) || !read((*w)[7], r.clearance))
        return std::nullopt;
    if ((completed != 0 && completed != 1) || (failed != 0 && failed != 1)) return std::nullopt;
    r.completed = completed == 1;
    r.failed = failed == 1;
    return r;
}

std::string jobLine(const RunJob& job) {
    return fmt::format("{} {}", job.level, job.vehicle);
}

std::optional<RunJob> parseJobLine(const std::string& line) {
    const auto w = words(line, 2);
    RunJob job;
    if (!w || !read((*w)[0], job.level) || !read((*w)[1], job.vehicle)) return std::nullopt;
    return job;
}

int serveRuns(const content::Content& content, const RunFunction& drive, std::istream& in,
              std::ostream& out) {
    const int levels = static_cast<int>(content.levels().size());
    const int vehicles = static_cast<int>(content.vehicles().size());
    std::string line;
    while (std::getline(in, line)) {
        const std::optional<RunJob> job = parseJobLine(line);
        // Levels count from 1 and vehicles from 0: with 3 levels and 2 vehicles "3 1" is driven,
        // while "0 0" and "3 2" end the worker.
        if (!job || job->level < 1 || job->level > levels || job->vehicle < 0 ||
            job->vehicle >= vehicles) {
            platform::log::error("validate worker: \"{}\" names no level and vehicle", line);
            return 2;
        }
        // The flush matters: the parent sends the next job only after this line, so an answer left
        // in the buffer would keep both sides waiting until the run timeout.
        out << runLine(drive(*job)) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace game::validation
