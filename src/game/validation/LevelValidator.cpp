#include "game/validation/LevelValidator.h"

#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/validation/Autopilot.h"
#include "game/validation/HeadlessGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

#include <chrono>
#include <ostream>

namespace game::validation {

using namespace platform;

ValidationRun validateRun(const content::Content& content, int level, int vehicle,
                          double timeoutSeconds) {
    ValidationRun result{.level = level, .vehicle = vehicle};
    HeadlessGame game(content, level, vehicle);
    Engine& engine = game.engine();
    if (!game.attachAutopilot()) {
        log::error("validate: level {} vehicle {}: no player vehicle", level, vehicle);
        return result;
    }
    const double start = engine.time().time;
    Autopilot* pilot = vehicle::VehicleController::activePlayer->gameObject().get<Autopilot>();
    while (engine.time().time - start < timeoutSeconds) {
        engine.frame(0.0f);
        // Set, not alive(): the frame that settled the outcome may have replaced the
        // scene already, and the gone HUD's flags are what this run reports.
        if (!UIManager::instance) break;
        const UIManager& hud = *UIManager::instance;
        result.collisions = hud.downCollision;
        if (pilot && pilot->alive()) result.hurdleWaits = pilot->hurdleWaits();
        if (hud.isComplete || hud.isFailed) {
            result.completed = hud.isComplete && !hud.isFailed;
            result.failed = hud.isFailed;
            break;
        }
        if (engine.scene().name() != scenes::GamePlay) break;
    }
    result.seconds = engine.time().time - start;
    return result;
}

int validateLevels(const content::Content& content, std::ostream& out) {
    const auto began = std::chrono::steady_clock::now();
    out << fmt::format("{:<6} {:<20} {:<10} {:>10} {:>8}\n", "level", "vehicle", "completed",
                       "collisions", "seconds");
    int good = 0, bad = 0;
    const int levels = static_cast<int>(content.levels().size());
    const int vehicles = static_cast<int>(content.vehicles().size());
    for (int l = 1; l <= levels; ++l) {
        for (int v = 0; v < vehicles; ++v) {
            const ValidationRun r = validateRun(content, l, v);
            const bool ok = r.completed && r.collisions == 0;
            ok ? ++good : ++bad;
            out << fmt::format("{:<6} {:<20} {:<10} {:>10} {:>8.1f}{}\n", l,
                               content.vehicles()[static_cast<std::size_t>(v)].name,
                               r.completed ? "yes" : "no", r.collisions, r.seconds,
                               ok ? "" : "   <- FAILED");
            out.flush();
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out << fmt::format("validate-levels: {} runs passed, {} failed, in {:.0f} s\n", good, bad,
                       wall);
    return bad == 0 ? 0 : 1;
}

}  // namespace game::validation
