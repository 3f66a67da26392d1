// --validate-levels: every level driven by the autopilot with every vehicle, each in
// a fresh headless engine with the game's own GamePlay scene.
#pragma once

#include "game/content/Content.h"

#include <filesystem>
#include <iosfwd>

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

    static constexpr float kFarClearance = 2.0f;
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

// Every level with every vehicle; prints a table (with each run's clearance and, after
// each level, its smallest) and a summary line to out. Returns 0 when every run
// completed without touching a barrier, 1 otherwise.
int validateLevels(const content::Content& content, std::ostream& out);

}  // namespace game::validation
