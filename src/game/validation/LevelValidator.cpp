#include "game/validation/LevelValidator.h"

#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/state/Tags.h"
#include "game/validation/Autopilot.h"
#include "game/validation/HeadlessGame.h"
#include "game/validation/ValidationPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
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

// The table, printed in level and vehicle order however the runs come in.
class ValidationTable {
public:
    ValidationTable(const content::Content& content, std::ostream& out)
        : content_(content), out_(out) {
        out_ << fmt::format("{:<6} {:<20} {:<10} {:>10} {:>8} {:>10}\n", "level", "vehicle",
                            "completed", "collisions", "seconds", "clearance");
    }

    // Runs arrive level by level, vehicle by vehicle; the last vehicle's run closes
    // the level with its smallest clearance.
    void add(const ValidationRun& r) {
        r.passed() ? ++good_ : ++bad_;
        const std::string& name = content_.vehicles()[static_cast<std::size_t>(r.vehicle)].name;
        if (tightestVehicle_.empty() || r.clearance < tightest_) {
            tightest_ = r.clearance;
            tightestVehicle_ = name;
        }
        const std::string why = r.trouble.empty() ? "" : fmt::format(" ({})", r.trouble);
        out_ << fmt::format("{:<6} {:<20} {:<10} {:>10} {:>8.1f} {:>9.2f}m{}\n", r.level, name,
                            r.completed ? "yes" : "no", r.collisions, r.seconds, r.clearance,
                            r.passed() ? "" : "   <- FAILED" + why);
        if (r.vehicle + 1 == static_cast<int>(content_.vehicles().size())) {
            out_ << fmt::format("level {}: smallest clearance to a barrier {:.2f} m ({})\n",
                                r.level, tightest_, tightestVehicle_);
            tightest_ = ValidationRun::kFarClearance;
            tightestVehicle_.clear();
        }
        out_.flush();
    }

    int finish(std::chrono::steady_clock::time_point began) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        out_ << fmt::format("validate-levels: {} runs passed, {} failed, in {:.0f} s\n", good_,
                            bad_, wall);
        out_.flush();
        return bad_ == 0 ? 0 : 1;
    }

private:
    const content::Content& content_;
    std::ostream& out_;
    int good_ = 0, bad_ = 0;
    float tightest_ = ValidationRun::kFarClearance;
    std::string tightestVehicle_;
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
        result.trouble = "no player vehicle";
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

int validateLevels(const content::Content& content, std::ostream& out,
                   const ValidationOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    std::vector<int> levels = options.levels;
    if (levels.empty())
        for (int l = 1; l <= static_cast<int>(content.levels().size()); ++l)
            levels.push_back(l);
    std::vector<RunJob> jobs;
    for (int l : levels)
        for (int v = 0; v < static_cast<int>(content.vehicles().size()); ++v)
            jobs.push_back({l, v});

    SharedFolder folder;
    ValidationTable table(content, out);
    if (options.workers <= 1 || options.workerCommand.empty() || folder.path().empty()) {
        for (const RunJob& job : jobs)
            table.add(validateRun(content, job.level, job.vehicle,
                                  RunSettings{.dataFolder = folder.path()}));
        return table.finish(began);
    }

    std::vector<std::string> command = options.workerCommand;
    command.insert(command.end(), {"--data-dir", folder.path().string()});
    ValidationPool pool(PoolDef{.command = std::move(command),
                                .workers = options.workers,
                                .runTimeout = options.runTimeout});
    // Each run is printed once every run before it is in.
    std::vector<std::optional<ValidationRun>> results(jobs.size());
    std::size_t printed = 0;
    pool.run(jobs, [&](std::size_t index, ValidationRun run) {
        results[index] = std::move(run);
        while (printed < results.size() && results[printed])
            table.add(*results[printed++]);
    });
    return table.finish(began);
}

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace game::validation
