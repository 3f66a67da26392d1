#include "game/play/DrivingActions.h"

#include "game/play/GameManager.h"
#include "game/play/GearShifter.h"
#include "game/play/UIManager.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace game {

using namespace platform;
using automation::ActionRun;
using automation::Progress;

namespace {

vehicle::VehicleController* playerVehicle(Engine& engine, ActionRun& run) {
    if (vehicle::VehicleController::activePlayer.alive())
        return vehicle::VehicleController::activePlayer.get();
    run.failure =
        fmt::format("\"{}\" is not available in this scene ({}): there is no player vehicle",
                    run.action.begin().key(), engine.scene().name());
    return nullptr;
}

// A pedal or the steer, clamped into its range; nullopt (and the run's failure) for
// a value that is no finite number.
std::optional<float> field(ActionRun& run, const nlohmann::json& o, const char* key, float lo,
                           float hi) {
    if (!o.contains(key)) return 0.0f;
    const auto value = run.real(o.at(key), key);
    if (!value) return std::nullopt;
    return std::clamp(*value, lo, hi);
}

// The lever position GearShifter shows for a gear (2 park, 0 drive, -1 reverse).
int leverPosition(int gear) {
    return gear == 2 ? 0 : gear == 0 ? 1 : 2;
}

}  // namespace

void registerDrivingActions(automation::ScriptRunner& runner,
                            std::function<bool(GameObject& vehicle)> attachAutopilot) {
    runner.addAction("drive", [](Engine& engine, ActionRun& run) {
        // A level that ends while driving takes its vehicle along: the drive is over.
        if (!run.first && !vehicle::VehicleController::activePlayer.alive()) return Progress::Done;
        auto* car = playerVehicle(engine, run);
        if (!car) return Progress::Failed;
        const auto& d = run.value("drive");
        if (run.first) {
            const auto throttle = field(run, d, "throttle", 0, 1);
            const auto brake = field(run, d, "brake", 0, 1);
            const auto steer = field(run, d, "steer", -1, 1);
            if (!throttle || !brake || !steer) return Progress::Failed;
            car->setAutopilotInput(
                vehicle::CarInput{.throttle = *throttle, .brake = *brake, .steer = *steer});
        }
        if (run.elapsed + 1e-9 < run.number("for", 0.0)) return Progress::Running;
        car->setAutopilotInput(std::nullopt);
        return Progress::Done;
    });

    runner.addAction("gear", [](Engine& engine, ActionRun& run) {
        auto* car = playerVehicle(engine, run);
        if (!car) return Progress::Failed;
        const std::string g = run.value("gear").get<std::string>();
        const int gear = g == "P" ? 2 : g == "D" ? 0 : g == "R" ? -1 : 99;
        if (gear == 99) {
            run.failure = fmt::format("gear must be \"P\", \"D\" or \"R\", not \"{}\"", g);
            return Progress::Failed;
        }
        // Through the lever when the level has one, so the HUD shows the gear too. A
        // lever that did not follow (not started yet, say) fails the script rather
        // than losing the shift.
        car->shift(gear);
        for (GearShifter* lever : engine.scene().componentsOf<GearShifter>(false)) {
            if (!lever->onLever() || lever->g == leverPosition(gear)) continue;
            run.failure = fmt::format("the gear lever did not move to {}", g);
            return Progress::Failed;
        }
        return Progress::Done;
    });

    runner.addAction("autopilot", [attachAutopilot](Engine& engine, ActionRun& run) {
        auto* car = playerVehicle(engine, run);
        if (!car) return Progress::Failed;
        if (run.first) {
            if (!attachAutopilot || !attachAutopilot(car->gameObject())) {
                run.failure = "no autopilot for this vehicle";
                return Progress::Failed;
            }
        }
        if (UIManager::instance.alive() &&
            (UIManager::instance->isComplete || UIManager::instance->isFailed))
            return Progress::Done;
        if (engine.scene().name() != "GamePlay") return Progress::Done;  // the level ended and left
        // With "for" the line ends after that long and the autopilot drives on, so the
        // next lines happen on the way (a screenshot half-way through a manoeuvre).
        if (run.action.contains("for") && run.elapsed + 1e-9 >= run.number("for", 0.0))
            return Progress::Done;
        if (run.elapsed < run.number("timeout", 120.0)) return Progress::Running;
        run.failure = fmt::format("the autopilot did not finish the level within {} s",
                                  run.number("timeout", 120.0));
        return Progress::Failed;
    });
}

}  // namespace game
