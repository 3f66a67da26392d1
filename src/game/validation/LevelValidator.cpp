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
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

namespace game::validation {

using namespace platform;

namespace {

// The gap between the car's body and the nearest barrier, up to `within`.
float gapToBarriers(vehicle::VehicleController& car, float within) {
    float nearest = within;
    physics::PhysicsSystem* physics = physics::PhysicsSystem::find(car);
    if (!physics || !car.car()) return nearest;
    const auto barrier = [physics](physics::BodyId body) {
        const GameObject* other = physics->objectOf(body);
        return other && other->hasTag(tags::Barrier);
    };
    for (const physics::Nearby& n : physics->world().near(car.car()->body(), within, barrier))
        nearest = std::min(nearest, n.distance);
    return nearest;
}

// How far the car's shapes reach from its origin at most: no point of it moves further
// than this times the angle when it turns.
float reachOf(const vehicle::RaycastCar& car, const physics::World& world) {
    const vehicle::CarDef& def = car.def();
    float reach = glm::length(def.chassisCenter) + glm::length(def.chassisHalfExtents);
    if (!def.chassisShapes.empty()) {
        reach = 0.0f;
        for (const physics::CompoundChildDef& child : def.chassisShapes) {
            const float own = std::visit(
                [](const auto& shape) {
                    using Shape = std::decay_t<decltype(shape)>;
                    const glm::vec3 s = glm::abs(shape.scale);
                    if constexpr (std::is_same_v<Shape, physics::BoxShapeDef>)
                        return glm::length(shape.halfExtents * s);
                    else
                        return std::max({s.x, s.y, s.z}) *
                               std::hypot(shape.radius, shape.halfHeight);
                },
                child.shape);
            reach = std::max(reach, glm::length(child.position) + own);
        }
    }
    const glm::vec3 scale = glm::abs(world.scale(car.body()).value_or(glm::vec3(1.0f)));
    return reach * std::max({scale.x, scale.y, scale.z, 1.0f});
}

// The smallest clearance over a drive, without a distance query in every frame.
// Barriers never move, so since the last query the gap can have shrunk by no more than
// the farthest point of the car has moved; while that cannot bring it below the
// smallest gap so far, asking again could not change the result.
class ClearanceWatch {
public:
    void sample(vehicle::VehicleController& car, float& smallest) {
        const vehicle::RaycastCar* built = car.car();
        physics::PhysicsSystem* physics = physics::PhysicsSystem::find(car);
        if (!built || !physics) return;
        const physics::Pose pose = built->pose();
        if (asked_) {
            // An arc is longer than its chord: the angle times the reach bounds a turn.
            const float turned = glm::angle(glm::inverse(last_.rotation) * pose.rotation);
            moved_ += glm::distance(pose.position, last_.position) + turned * reach_;
            last_ = pose;
            // Not moved at all (a car at rest sleeps): the same answer again. NaN falls
            // through to a query.
            if (moved_ == 0.0f || gap_ - moved_ > smallest + kSlack) return;
        } else {
            reach_ = reachOf(*built, physics->world());
            asked_ = true;
        }
        last_ = pose;
        gap_ = gapToBarriers(car, kLookout);
        moved_ = 0.0f;
        smallest = std::min(smallest, std::min(gap_, ValidationRun::kFarClearance));
    }

private:
    // Room for the distance query's own tolerance.
    static constexpr float kSlack = 0.02f;
    // Looking further than the clearance that counts lets a car in the open go on for
    // a while unasked.
    static constexpr float kLookout = ValidationRun::kFarClearance + 0.5f;
    bool asked_ = false;
    float reach_ = 0.0f;
    physics::Pose last_;
    float gap_ = 0.0f;
    float moved_ = 0.0f;
};

// One empty data folder for every drive of a validation, removed at the end.
class SharedFolder {
public:
    SharedFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "curbside-validate-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~SharedFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    // Empty when no folder could be made: each drive then makes its own.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

ValidationRun validateRun(const content::Content& content, int level, int vehicle,
                          const RunSettings& settings) {
    ValidationRun result{.level = level, .vehicle = vehicle};
    HeadlessGame game(content, level, vehicle, settings.dataFolder);
    Engine& engine = game.engine();
    if (!game.attachAutopilot()) {
        log::error("validate: level {} vehicle {}: no player vehicle", level, vehicle);
        return result;
    }
    const double start = engine.time().time;
    auto car = vehicle::VehicleController::activePlayer.shared();
    Autopilot* pilot = car->gameObject().get<Autopilot>();
    ClearanceWatch clearance;
    while (engine.time().time - start < settings.timeoutSeconds) {
        engine.frame(0.0f);
        if (car->alive()) clearance.sample(*car, result.clearance);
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
    SharedFolder folder;
    for (int l = 1; l <= levels; ++l) {
        float tightest = ValidationRun::kFarClearance;
        std::string tightestVehicle;
        for (int v = 0; v < vehicles; ++v) {
            const ValidationRun r =
                validateRun(content, l, v, RunSettings{.dataFolder = folder.path()});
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
