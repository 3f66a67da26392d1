/*
 * Shows the level from straight above while a key or shoulder button is held, by borrowing the
 * follow camera's own transform. Late in the frame the follow pose is saved and replaced by one
 * that frames the ground and the car; the next onUpdate() puts the saved pose back, so the follow
 * camera continues from its own place. Markers, caption and far clip distance change when the view
 * opens or closes, and the markers are placed again every frame it is open.
 */
#include "game/play/aids/LevelOverview.h"

#include "game/play/GameManager.h"
#include "game/play/ParkingBay.h"
#include "game/state/Keys.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

constexpr glm::vec4 kCarColor{1.0f, 0.82f, 0.1f, 1.0f};
constexpr glm::vec4 kBayColor{0.25f, 1.0f, 0.45f, 1.0f};
constexpr float kMargin = 1.08f;  // of the lot's size, round it
constexpr float kUsed = 0.66f;    // of the screen's height the lot may take
constexpr float kRaise = 0.12f;   // of half the screen's height: the lot's middle above its middle
constexpr float kMarkerHeight = 2.6f;  // metres above the car's roof line
constexpr int kPulseMs = 500;

std::shared_ptr<const render::MeshData> carMarkerMesh() {
    render::MeshBuilder mb;
    mb.arrow({.length = 3.4f,
              .shaftWidth = 0.9f,
              .headLength = 1.5f,
              .headWidth = 2.4f,
              .thickness = 0.25f,
              .color = kCarColor});
    mb.ring({.innerRadius = 2.3f,
             .outerRadius = 2.7f,
             .height = 0.2f,
             .segments = 32,
             .color = kCarColor});
    return std::make_shared<const render::MeshData>(mb.build());
}

// A frame round a bay of that half size, just outside its lines.
std::shared_ptr<const render::MeshData> bayMarkerMesh(glm::vec2 half) {
    render::MeshBuilder mb;
    constexpr float w = 0.45f, h = 0.12f;
    // The bars' centre lines lie 0.35 m outside the bay and the bars are 0.45 m wide, so their
    // inner edges clear it by 0.125 m. The two bars across are longer by one width, which fills
    // the corners.
    const glm::vec2 out = half + glm::vec2(0.35f);
    mb.box({.size = {2 * out.x + w, h, w}, .center = {0, h / 2, out.y}, .color = kBayColor});
    mb.box({.size = {2 * out.x + w, h, w}, .center = {0, h / 2, -out.y}, .color = kBayColor});
    mb.box({.size = {w, h, 2 * out.y}, .center = {out.x, h / 2, 0}, .color = kBayColor});
    mb.box({.size = {w, h, 2 * out.y}, .center = {-out.x, h / 2, 0}, .color = kBayColor});
    return std::make_shared<const render::MeshData>(mb.build());
}

render::Camera* cameraOf(const GameObject& object) {
    return object.get<render::Camera>();
}

}  // namespace

LevelOverview::LevelOverview() : DrivingAid(keys::OverviewOff) {
    pulse_ = tweeny::from(1.0f)
                 .to(1.14f)
                 .during(kPulseMs)
                 .via(tweeny::easing::sinusoidalInOut)
                 .to(1.0f)
                 .during(kPulseMs)
                 .via(tweeny::easing::sinusoidalInOut);
}

void LevelOverview::onCreate() {
    instance.set(self(this));
    carMarker_ = scene().create("overviewCar");
    carMarker_->add<render::MeshRenderer>(
        render::MeshRendererDef{.mesh = carMarkerMesh(), .castsShadow = false});
    // The markers and the caption are hidden by hand here because show(false) returns at once
    // while showing_ is still false.
    carMarker_->setActive(false);
    bayMarker_ = scene().create("overviewBay");
    bayMarker_->add<render::MeshRenderer>(render::MeshRendererDef{.castsShadow = false});
    bayMarker_->setActive(false);
    if (caption) caption->setActive(false);
}

void LevelOverview::onUpdate() {
    // Give the follow camera its own place back before it moves on from it.
    if (showing_) transform().setPositionAndRotation(followPosition_, followRotation_);
}

std::optional<LevelOverview::Framing> LevelOverview::frame(
    const vehicle::VehicleController& car) const {
    if (!GameManager::instance.alive() || !GameManager::instance->levels) return std::nullopt;
    const GameObject* ground = GameManager::instance->levels->findChild("ground");
    const auto* lot = ground ? ground->get<render::MeshRenderer>() : nullptr;
    if (!lot) return std::nullopt;
    render::Aabb bounds = lot->worldBounds();
    // The car's position is added as a box of no size, so a car standing off the ground mesh still
    // falls within the framed area.
    bounds =
        render::unite(bounds, render::Aabb{car.transform().position(), car.transform().position()});
    const glm::vec3 middle = bounds.center();
    const glm::vec3 half = bounds.halfExtents();
    // The long side across the screen, the way from the car to the bay left to right.
    const bool longX = half.x >= half.z;
    glm::vec3 right = longX ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    if (const auto target = bay()) {
        const glm::vec3 p = car.transform().position();
        const glm::vec2 way = target->rect().center - glm::vec2(p.x, p.z);
        // With the long side along x and the bay 20 m towards -x of the car, right becomes -x and
        // the bay still appears to the right of the car. Without a bay the positive axis stays.
        if ((longX ? way.x : way.y) < 0.0f) right = -right;
    }
    const glm::vec3 down{0, -1, 0};
    const glm::vec3 up = glm::cross(right, down);
    const float across = longX ? half.x : half.z;
    const float along = longX ? half.z : half.x;
    const render::Camera* camera = cameraOf(gameObject());
    const float tanHalf = std::tan(glm::radians(camera ? camera->fovY : 58.0f) * 0.5f);
    const glm::vec2 window = input().windowSize();
    // A window without height would divide by zero, so a 16:9 shape is assumed.
    const float aspect = window.y > 0.0f ? window.x / window.y : 16.0f / 9.0f;
    // The lot between the HUD's top row and the driving controls: in the upper part of
    // the screen, kUsed of its height.
    const float height = std::max(along / (tanHalf * kUsed), across / (tanHalf * aspect)) * kMargin;
    Framing f;
    // The height counts from the top of the bounds, so lower ground only looks smaller. Moving the
    // camera down the screen raises the lot in the picture: at 59 m half the screen covers about
    // 33 m, and 0.12 of that is a shift of about 3.9 m.
    f.position =
        glm::vec3(middle.x, bounds.max.y + height, middle.z) - up * (kRaise * height * tanHalf);
    f.height = height;
    // Looking straight down: the camera looks along its +z, its +x is the screen's left.
    f.rotation = glm::quat_cast(glm::mat3(glm::cross(up, down), up, down));
    return f;
}

void LevelOverview::show(bool on) {
    // Beyond saving work, this keeps farClip_ right: it is saved only on opening, before
    // onLateUpdate() raises the distance. Saving it again while open would store the raised value
    // and closing would restore that.
    if (on == showing_) return;
    showing_ = on;
    carMarker_->setActive(on);
    bayMarker_->setActive(on);
    if (caption) caption->setActive(on);
    render::Camera* camera = cameraOf(gameObject());
    if (!camera) return;
    if (on) {
        farClip_ = camera->farClipDistance();
    } else {
        camera->setFarClipDistance(farClip_);
    }
}

void LevelOverview::markCar(const vehicle::VehicleController& car) {
    const physics::Pose pose = car.car()->pose();
    const float roof = car.car()->def().chassisCenter.y + car.car()->def().chassisHalfExtents.y;
    const glm::vec3 ahead = pose.rotation * glm::vec3(0, 0, 1);
    // Only the heading is taken from the car, so the marker stays level on a slope. A car facing
    // +x gives atan2(1, 0), 90 degrees about the vertical, which turns the arrow from +z to +x.
    const float heading = std::atan2(ahead.x, ahead.z);
    carMarker_->transform().setPositionAndRotation(
        pose.position + glm::vec3(0, roof + kMarkerHeight, 0),
        glm::angleAxis(heading, glm::vec3(0, 1, 0)));
}

void LevelOverview::markBay() {
    const auto target = bay();
    if (!target) return;
    auto* renderer = bayMarker_->get<render::MeshRenderer>();
    // The frame needs the bay's size, so its mesh waits for the first bay found and is then kept;
    // later calls only place and scale it.
    if (!renderer->mesh()) renderer->setMesh(bayMarkerMesh(target->rect().half));
    const glm::vec2 c = target->rect().center;
    const glm::vec2 axis = target->rect().axis;
    Transform& t = bayMarker_->transform();
    t.setPositionAndRotation({c.x, 0.0f, c.y},
                             glm::angleAxis(std::atan2(axis.x, axis.y), glm::vec3(0, 1, 0)));
    pulsed_ = std::fmod(pulsed_ + time().unscaledDeltaTime, 2.0 * kPulseMs / 1000.0);
    const float scale = pulse_.seek(static_cast<float>(pulsed_ / (2.0 * kPulseMs / 1000.0)));
    // Pulses across the ground only, leaving the height alone: the scale goes from 1 to 1.14 and
    // back within one second of unscaled time.
    t.setLocalScale(glm::vec3(scale, 1.0f, scale));
}

void LevelOverview::onLateUpdate() {
    const Input& in = input();
    const bool held = in.key(Key::Tab) || in.gamepadButton(GamepadButton::LeftShoulder);
    // Asked every frame, so that closing the pause panel rereads the key at once.
    const bool off = switchedOff();
    const vehicle::VehicleController* car = !off && held ? levelVehicle() : nullptr;
    const auto framing = car ? frame(*car) : std::nullopt;
    if (!framing) {
        show(false);
        return;
    }
    // Has to come before the far clip is raised below, since opening the view is what fills
    // farClip_.
    show(true);
    // onUpdate() has already undone last frame's overhead pose, so what is saved here is the
    // follow camera's place, not the overview's.
    followPosition_ = transform().position();
    followRotation_ = transform().rotation();
    transform().setPositionAndRotation(framing->position, framing->rotation);
    if (render::Camera* camera = cameraOf(gameObject()))
        camera->setFarClipDistance(std::max(farClip_, framing->height * 1.6f));
    markCar(*car);
    markBay();
}

}  // namespace game
