// The worker's side of a shared-out validation: a process that reads "LEVEL VEHICLE"
// lines on its standard input, drives each, and answers with one line per run on its
// standard output. The game's process-wide instance slots make one drive per process
// at a time the sound way to drive several at once.
#pragma once

#include "game/content/Content.h"
#include "game/validation/LevelValidator.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace game::validation {

struct RunJob {
    int level = 0;    // 1-based
    int vehicle = 0;  // 0-based
};

// A run's outcome as one line and back, exactly (the trouble text stays behind).
std::string runLine(const ValidationRun& run);
std::optional<ValidationRun> parseRunLine(const std::string& line);

std::string jobLine(const RunJob& job);
std::optional<RunJob> parseJobLine(const std::string& line);

using RunFunction = std::function<ValidationRun(const RunJob&)>;

// Answers every job line of in until it ends; 0 then, 2 on a line that names no run of
// the content (an error line says which).
int serveRuns(const content::Content& content, const RunFunction& drive, std::istream& in,
              std::ostream& out);

}  // namespace game::validation
