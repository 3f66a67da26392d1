// A tool for authoring levels, not a test:
//   level_tool info                       the vehicles' measurements
//   level_tool run LEVEL VEHICLE [FRAMES] one autopilot run, traced every 30 (or FRAMES) frames
//   level_tool validate [LEVEL...]        the validation table for some levels
//   level_tool drive LEVEL VEHICLE FILE   a drive script (drive and gear lines), traced
//   level_tool shot LEVEL VEHICLE FILE.png [SECONDS] [overview|chase|high]
// Content comes from $CURBSIDE_CONTENT or the build's data folder. Screenshots need a
// display: xvfb-run -a -s "-screen 0 1280x720x24" level_tool shot 5 0 out.png
#include "game/content/Content.h"
#include "game/content/ContentError.h"
#include "game/content/VehicleBuilder.h"
#include "game/play/DrivingActions.h"
#include "game/play/GameManager.h"
#include "game/play/ParkingBay.h"
#include "game/play/UIManager.h"
#include "game/state/Tags.h"
#include "game/validation/Autopilot.h"
#include "game/validation/HeadlessGame.h"
#include "game/validation/LevelValidator.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/CarMeshBuilder.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/Window.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace game::content;
using namespace game::validation;

namespace {

// The turning radius is that of a bicycle model: wheelbase over the tangent of the full steering
// angle, which has to be in radians for std::tan. The wheelbase is the distance in z between
// wheels 0 and 2, so those two must stay on different axles, with wheel 0 the forward one. A
// wheelbase of 2.60 m and an angle of 0.6 rad give 2.60 / 0.684, about 3.80 m.
int info(const Content& content) {
    for (const VehicleDef& v : content.vehicles()) {
        const vehicle::CarDef car = VehicleBuilder::carDef(v);
        const float wheelbase = car.wheels[0].position.z - car.wheels[2].position.z;
        std::printf("%-10s %-12s %.2f x %.2f x %.2f m  wheelbase %.2f  turning radius %.2f m\n",
                    v.name.c_str(), v.style.c_str(), v.length, v.width, v.height, wheelbase,
                    wheelbase / std::tan(car.maxSteerAngle));
    }
    return 0;
}

// Steps the game one frame at a time until the HUD reports an end. The exit code is 0 for a
// completed level, 1 for a failed or timed out one and 2 when the autopilot could not be attached.
// `every` divides the frame number, so it must be at least 1; main() clamps it.
int run(const Content& content, int level, int vehicleIndex, int every) {
    HeadlessGame game(content, level, vehicleIndex);
    if (!game.attachAutopilot()) return 2;
    auto* car = vehicle::VehicleController::activePlayer.get();
    auto* pilot = car->gameObject().get<Autopilot>();
    // 9000 frames, which is 150 s at 60 frames a second.
    for (int frame = 0; frame < 60 * 150; ++frame) {
        game.frames(1);
        const auto& hud = *game::UIManager::instance;
        // Frame 0 is traced whatever the interval, and so is the frame that ends the run, so that
        // the last row shows the state in which the level was decided.
        if (frame % every == 0 || hud.isComplete || hud.isFailed) {
            const glm::vec3 p = car->transform().position();
            std::printf(
                "t %5.1f  pos %7.2f %7.2f  heading %6.1f  speed %5.1f  gear %d  leg %zu/%zu "
                "state %d  steer %5.2f thr %.2f brk %.2f  hits %d  carried %d\n",
                game.engine().time().time, p.x, p.z, car->transform().heading(), car->speedKmh(),
                car->gear(), pilot->leg(), pilot->legCount(), static_cast<int>(pilot->state()),
                car->controls().steer, car->controls().throttle, car->controls().brake,
                hud.downCollision, car->transform().parent() != nullptr);
        }
        if (hud.isComplete || hud.isFailed) {
            std::printf("%s after %.1f s, %d collisions\n", hud.isComplete ? "completed" : "FAILED",
                        game.engine().time().time, hud.downCollision);
            return hud.isComplete ? 0 : 1;
        }
    }
    std::printf("timed out\n");
    // Where the car stands against the bay's lines.
    for (GameObject* zone : game.engine().scene().findWithTag(game::tags::FinishPoint)) {
        // Either result can be empty, and the zone is then left out of the report.
        const auto bay = game::ParkingBay::of(*zone);
        const auto footprint = game::ParkingBay::footprintOf(*car);
        if (!bay || !footprint) continue;
        // The bay's axis turned by a quarter: an axis of (0, 1) gives (1, 0). half.x is measured
        // along this direction and half.y along the axis itself.
        const glm::vec2 across{bay->rect().axis.y, -bay->rect().axis.x};
        // Both start far below any real distance so that the first corner replaces them. The
        // largest value over the corners remains, so a negative result means the whole footprint
        // is inside that pair of lines. With half.x at 1.5 m, a worst corner 1.2 m from the middle
        // gives -0.3, and one at 1.7 m gives 0.2 over the line.
        float overSide = -1e9f, overEnd = -1e9f;
        for (const glm::vec2& c : footprint->corners()) {
            const glm::vec2 d = c - bay->rect().center;
            overSide = std::max(overSide, std::fabs(glm::dot(d, across)) - bay->rect().half.x);
            overEnd =
                std::max(overEnd, std::fabs(glm::dot(d, bay->rect().axis)) - bay->rect().half.y);
        }
        std::printf(
            "bay: %.0f cm off the middle, %.1f degrees; past the side lines by %.2f m, "
            "past the end lines by %.2f m\n",
            bay->offsetCm(*footprint), bay->angleDegrees(*footprint), overSide, overEnd);
    }
    return 1;
}

// One line of the car's state: where it is, how it moves and what the referee sees.
void trace(HeadlessGame& game) {
    // Neither global is checked here, so the caller must know that both are alive; drive() tests
    // them just before it calls.
    const auto& hud = *game::UIManager::instance;
    auto* car = vehicle::VehicleController::activePlayer.get();
    const glm::vec3 p = car->transform().position();
    // A fill of -1 stands for a missing fill image, which keeps it apart from an empty one at 0.
    // `carried` is 1 while the car's transform has a parent.
    std::printf(
        "t %6.2f  pos %7.2f %7.2f  heading %6.1f  speed %6.2f  gear %2d  drivable %d  "
        "thr %.2f brk %.2f  fill %.3f ring %d  hits %d  carried %d\n",
        game.engine().time().time, p.x, p.z, car->transform().heading(), car->speedKmh(),
        car->gear(), car->drivable, car->controls().throttle, car->controls().brake,
        hud.parkiFill ? hud.parkiFill->fillAmount() : -1.0f,
        hud.parkingImg && hud.parkingImg->activeSelf(), hud.downCollision,
        car->transform().parent() != nullptr);
}

// Lets a script drive instead of the autopilot. The exit code is 2 when the script does not load,
// 1 when the runner reports a failure and 0 otherwise; running out of frames is not a failure by
// itself.
int drive(const Content& content, int level, int vehicleIndex, const std::string& file) {
    HeadlessGame game(content, level, vehicleIndex);
    automation::ScriptRunner runner{
        automation::ScriptContext{.store = &game.prefs(), .kindOf = {}, .onlineChanged = {}}};
    game::registerDrivingActions(runner);
    std::string error;
    if (!runner.load(file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    game.engine().addSystem(runner);
    // At most 7200 frames, 120 s at 60 a second; the loop ends sooner when the engine is asked to
    // quit.
    for (int frame = 0; frame < 60 * 120 && !game.engine().quitting(); ++frame) {
        game.frames(1);
        // The frame just run may have taken the HUD or the car away, so this has to come between
        // the step and trace(), which uses both.
        if (!game::UIManager::instance.alive() || !vehicle::VehicleController::activePlayer.alive())
            break;
        if (frame % 6 == 0) trace(game);
    }
    // The runner is a local declared after the game and is destroyed before it, so it leaves the
    // engine's systems first.
    game.engine().removeSystem(runner);
    if (runner.failed()) std::printf("%s\n", runner.failure().c_str());
    return runner.failed() ? 1 : 0;
}

// Drives each given level with each vehicle, one after the other in this process. Levels count
// from 1 as on the command line, vehicles from 0 as in content.vehicles().
int validate(const Content& content, const std::vector<int>& levels) {
    int failures = 0;
    for (int l : levels)
        for (int v = 0; v < static_cast<int>(content.vehicles().size()); ++v) {
            const ValidationRun r = validateRun(content, l, v);
            // Reaching the bay is not enough: a completed run with one collision is printed as
            // FAILED and makes the exit code 1.
            const bool ok = r.completed && r.collisions == 0;
            failures += ok ? 0 : 1;
            std::printf(
                "level %2d  %-10s  %s  collisions %d  %.1f s  hurdle waits %d  clearance %.2f m\n",
                l, content.vehicles()[static_cast<std::size_t>(v)].name.c_str(),
                ok ? "ok    " : "FAILED", r.collisions, r.seconds, r.hurdleWaits, r.clearance);
            // A run takes a while, and a piped stdout is buffered in blocks; the flush lets each
            // row appear as soon as its run is over.
            std::fflush(stdout);
        }
    return failures == 0 ? 0 : 1;
}

int shot(const Content& content, int level, int vehicleIndex, const std::string& file,
         float seconds, const std::string& view) {
    // Declared first and therefore destroyed last, after the renderer and the meshes made below.
    render::Window window({.title = "level tool", .vsync = false});
    render::Renderer renderer({.quality = 2});
    HeadlessGame game(content, level, vehicleIndex);
    // With a time given the autopilot drives that long first: 2.5 s are 150 frames, and a fraction
    // of a frame is cut off. Without one the picture shows the level after three frames, with
    // nobody driving.
    if (seconds > 0.0f) {
        game.attachAutopilot();
        game.frames(static_cast<int>(seconds * 60.0f));
    } else {
        game.frames(3);
    }
    // One render mesh for each piece of mesh data, keyed by its address, so renderers that share
    // data share the mesh. The draw items hold plain pointers into this map, so it has to live
    // until the rendering is done.
    std::map<const render::MeshData*, std::unique_ptr<render::Mesh>> meshes;
    auto meshOf = [&](const std::shared_ptr<const render::MeshData>& data) -> const render::Mesh* {
        if (!data || data->indices.empty()) return nullptr;
        // The lookup inserts an empty pointer the first time it sees the data, and the next line
        // fills it.
        auto& m = meshes[data.get()];
        if (!m) m = std::make_unique<render::Mesh>(*data);
        return m.get();
    };
    std::vector<render::DrawItem> items;
    for (auto* r : game.engine().scene().componentsOf<render::MeshRenderer>(false)) {
        if (!r->isActiveAndEnabled() || r->kind() != render::RendererKind::Mesh) continue;
        items.push_back({.mesh = meshOf(r->mesh()),
                         .model = r->transform().localToWorld(),
                         .tint = r->material().color,
                         .castsShadow = r->castsShadow(),
                         .shadowMesh = meshOf(r->shadowMesh())});
    }
    render::FrameDesc frame;
    frame.viewport = window.drawableSize();
    // With several lighting components the last one wins; with none the frame keeps its defaults.
    for (auto* l : game.engine().scene().componentsOf<render::SceneLighting>()) {
        frame.light = l->light;
        frame.sky = l->sky;
    }
    GameObject* car = game.vehicle();
    const glm::vec3 target = car ? car->transform().position() : glm::vec3(0);
    const glm::vec3 forward = car ? car->transform().forward() : glm::vec3(0, 0, 1);
    // A length that scales the two fixed views with the level: 0.19 of the ground's longer side,
    // so a ground of 100 by 60 gives 19. Level numbers start at 1, hence the index of level - 1.
    const float half = [&] {
        const auto& def = content.levels()[static_cast<std::size_t>(level - 1)];
        return std::max(def.groundSize.x, def.groundSize.y) * 0.19f;
    }();
    if (view == "chase") {
        // The eye is 8.5 behind the car and 4 above it, aimed at a point 4 ahead of the car.
        frame.camera.view = glm::lookAt(target - forward * 8.5f + glm::vec3(0, 4.0f, 0),
                                        target + forward * 4.0f, glm::vec3(0, 1, 0));
    } else if (view == "high") {
        // Nearly straight down: for a half of 19 the eye is 41.8 up and 4.75 back. The offset
        // keeps the line of sight from being parallel to the up vector, where lookAt cannot work
        // out a sideways direction.
        frame.camera.view = glm::lookAt(glm::vec3(0.01f, half * 2.2f, -half * 0.25f),
                                        glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    } else {
        // Any view name other than the two above ends up here. For a half of 19 the eye is at
        // (-17.1, 20.9, -24.7), looking at the origin.
        frame.camera.view = glm::lookAt(glm::vec3(-half * 0.9f, half * 1.1f, -half * 1.3f),
                                        glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    }
    frame.camera.fovY = glm::radians(55.0f);
    frame.camera.farClip = 400.0f;
    frame.items = items;
    renderer.render(frame);
    renderer.render(frame);
    const bool ok = window.saveScreenshot(file);
    window.swap();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr,
                     "usage: level_tool info | run L V | validate [L...] | drive L V FILE | shot L "
                     "V FILE\n");
        return 2;
    }
    // Only whether the variable exists matters, not its value: LEVEL_TOOL_LOG set to 0 has the
    // same effect as set to 1.
    log::configure({}, std::getenv("LEVEL_TOOL_LOG") == nullptr);
    try {
        const Content content = Content::load(Content::defaultFolder());
        if (args[0] == "info") return info(content);
        // FRAMES defaults to 30 and is raised to at least 1, because run() takes a remainder by
        // it.
        if (args[0] == "run" && args.size() >= 3)
            return run(content, std::stoi(args[1]), std::stoi(args[2]),
                       args.size() > 3 ? std::max(std::stoi(args[3]), 1) : 30);
        if (args[0] == "drive" && args.size() >= 4)
            return drive(content, std::stoi(args[1]), std::stoi(args[2]), args[3]);
        if (args[0] == "validate") {
            std::vector<int> levels;
            for (std::size_t i = 1; i < args.size(); ++i)
                levels.push_back(std::stoi(args[i]));
            // Without level numbers the validator's own validateLevels() drives the runs and
            // prints its table; named levels go through the plainer loop above.
            if (levels.empty()) return validateLevels(content, std::cout);
            return validate(content, levels);
        }
        if (args[0] == "shot" && args.size() >= 4)
            return shot(content, std::stoi(args[1]), std::stoi(args[2]), args[3],
                        args.size() > 4 ? std::stof(args[4]) : 0.0f,
                        args.size() > 5 ? args[5] : "overview");
    } catch (const ContentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    // Also reached by a known command with too few arguments, since the size checks above then
    // fail.
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
