// --validate-levels: every level driven by the autopilot with every vehicle, each in
// a fresh headless engine with the game's own GamePlay scene. The drives can be shared
// out to worker processes (ValidationPool); the table is the same either way.
#pragma once

#include "game/content/Content.h"

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace game::validation {

struct ValidationRun {
    int level = 0;    // 1-based
    int vehicle = 0;  // 0-based, garage order
    bool completed = false;
    bool failed = false;   // the level's failure flag went up (a hurdle, or barriers)
    int collisions = 0;    // barrier contacts the referee counted
    double seconds = 0.0;  // game time until the outcome flag (or the timeout)
    int hurdleWaits = 0;   // physics steps the autopilot waited for a hurdle
    // The smallest gap between the car's body and any barrier during the drive, metres;
    // kFarClearance when none ever came that close.
    float clearance = kFarClearance;
    // Why the drive has no outcome of its own (its worker died, say); empty otherwise.
    std::string trouble{};

    static constexpr float kFarClearance = 2.0f;

    bool passed() const { return completed && collisions == 0; }
};

struct RunSettings {
    double timeoutSeconds = 150.0;  // game time
    // An existing folder the drive reports as its data folder; empty: one of its own.
    std::filesystem::path dataFolder{};
};

// One run: "Level" and "Vehicle" set in a throwaway store, the GamePlay scene loaded,
// the autopilot attached, frames until the HUD's isComplete or isFailed or the timeout.
ValidationRun validateRun(const content::Content& content, int level, int vehicle,
                          const RunSettings& settings = {});

struct ValidationOptions {
    std::vector<int> levels{};  // 1-based; empty: every level
    // How many worker processes drive the runs; 1: all of them in this process.
    int workers = 1;
    // The worker program and its arguments (it answers serveRuns' protocol);
    // "--data-dir DIR" is added. Empty: every run in this process.
    std::vector<std::string> workerCommand{};
    // Wall time a worker may take over one run before it is stopped.
    std::chrono::milliseconds runTimeout{std::chrono::seconds(60)};
};

// Every level with every vehicle; prints a table (with each run's clearance and, after
// each level, its smallest) and a summary line to out, level by level and vehicle by
// vehicle whoever drove them. Returns 0 when every run completed without touching a
// barrier, 1 otherwise.
int validateLevels(const content::Content& content, std::ostream& out,
                   const ValidationOptions& options = {});

// How many processors this process may run on (its affinity mask), at least 1.
int availableCores();

}  // namespace game::validation
