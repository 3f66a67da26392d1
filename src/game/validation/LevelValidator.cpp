#include "game/validation/LevelValidator.h"

#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/state/Tags.h"
#include "game/validation/Autopilot.h"
#include "game/validation/HeadlessGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>

namespace game::validation {

using namespace platform;

namespace {

// The gap between the car's body and the nearest barrier, up to kFarClearance.
float clearanceOf(vehicle::VehicleController& car) {
    float nearest = ValidationRun::kFarClearance;
    physics::PhysicsSystem* physics = physics::PhysicsSystem::find(car);
    if (!physics || !car.car()) return nearest;
    const auto barrier = [physics](physics::BodyId body) {
        const GameObject* other = physics->objectOf(body);
        return other && other->hasTag(tags::Barrier);
    };
    for (const physics::Nearby& n : physics->world().near(car.car()->body(), nearest, barrier))
        nearest = std::min(nearest, n.distance);
    return nearest;
}

}  // namespace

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
    auto car = vehicle::VehicleController::activePlayer.shared();
    Autopilot* pilot = car->gameObject().get<Autopilot>();
    while (engine.time().time - start < timeoutSeconds) {
        engine.frame(0.0f);
        if (car->alive()) result.clearance = std::min(result.clearance, clearanceOf(*car));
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
    out << fmt::format("{:<6} {:<20} {:<10} {:>10} {:>8} {:>10}\n", "level", "vehicle", "completed",
                       "collisions", "seconds", "clearance");
    int good = 0, bad = 0;
    const int levels = static_cast<int>(content.levels().size());
    const int vehicles = static_cast<int>(content.vehicles().size());
    for (int l = 1; l <= levels; ++l) {
        float tightest = ValidationRun::kFarClearance;
        std::string tightestVehicle;
        for (int v = 0; v < vehicles; ++v) {
            const ValidationRun r = validateRun(content, l, v);
            const bool ok = r.completed && r.collisions == 0;
            ok ? ++good : ++bad;
            const std::string& name = content.vehicles()[static_cast<std::size_t>(v)].name;
            if (tightestVehicle.empty() || r.clearance < tightest) {
                tightest = r.clearance;
                tightestVehicle = name;
            }
            out << fmt::format("{:<6} {:<20} {:<10} {:>10} {:>8.1f} {:>9.2f}m{}\n", l, name,
                               r.completed ? "yes" : "no", r.collisions, r.seconds, r.clearance,
                               ok ? "" : "   <- FAILED");
            out.flush();
        }
        out << fmt::format("level {}: smallest clearance to a barrier {:.2f} m ({})\n", l, tightest,
                           tightestVehicle);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out << fmt::format("validate-levels: {} runs passed, {} failed, in {:.0f} s\n", good, bad,
                       wall);
    return bad == 0 ? 0 : 1;
}

}  // namespace game::validation
