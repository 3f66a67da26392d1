/*
 * Places a flat arrow mesh in front of the car late in each frame and turns it towards the bay.
 * The base class supplies the car and the bay; without either, or while the overview shows, the
 * arrow is hidden and the rest of the work is skipped. Otherwise the distance from chassis middle
 * to bay middle sets the opacity, and the position, the turn and the lean are worked out afresh
 * from the car's pose and the main camera.
 */
#include "game/play/aids/BayArrow.h"

#include "game/play/ParkingBay.h"
#include "game/play/UIManager.h"
#include "game/play/aids/LevelOverview.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshBuilder.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

constexpr glm::vec4 kColor{1.0f, 0.78f, 0.12f, 1.0f};
constexpr int kBobMs = 900;  // up, and as long down again

std::shared_ptr<const render::MeshData> arrowMesh() {
    // A thick arrow lying flat, pointing along +z: seen from the chase camera its top
    // face shows the way, its rim gives it body.
    render::MeshBuilder mb;
    mb.arrow({.length = 1.7f,
              .shaftWidth = 0.42f,
              .headLength = 0.75f,
              .headWidth = 1.05f,
              .thickness = 0.16f,
              .color = kColor},
             glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.08f, 0)));
    return std::make_shared<const render::MeshData>(mb.build());
}

}  // namespace

BayArrow::BayArrow() : DrivingAid(keys::BayArrowOff) {
    bob_ = tweeny::from(0.0f)
               .to(0.18f)
               .during(kBobMs)
               .via(tweeny::easing::sinusoidalInOut)
               .to(0.0f)
               .during(kBobMs)
               .via(tweeny::easing::sinusoidalInOut);
}

float BayArrow::opacityAt(float metresToBay) {
    // A distance that is not finite hides the arrow instead of reaching the clamp. Otherwise 7.5 m
    // gives (7.5 - 5) / (10 - 5) = 0.5.
    if (!std::isfinite(metresToBay)) return 0.0f;
    return std::clamp((metresToBay - kFadeTo) / (kFadeFrom - kFadeTo), 0.0f, 1.0f);
}

void BayArrow::onCreate() {
    renderer_ = gameObject().add<render::MeshRenderer>(
        render::MeshRendererDef{.mesh = arrowMesh(), .castsShadow = false});
    show(0.0f);
}

void BayArrow::show(float opacity) {
    // Unchanged opacity sets no new material. The enabled state is compared too, because opacity_
    // starts at 0 and the first show(0) from onCreate() must still hide a renderer that is
    // enabled.
    if (opacity == opacity_ && renderer_->enabled() == (opacity > 0.0f)) return;
    opacity_ = opacity;
    renderer_->setEnabled(opacity > 0.0f);
    if (opacity > 0.0f)
        renderer_->setMaterial({.name = "bayArrow", .color = glm::vec4(1, 1, 1, opacity)});
}

void BayArrow::onLateUpdate() {
    vehicle::VehicleController* car = workingFor();
    const bool overview = LevelOverview::instance.alive() && LevelOverview::instance->showing();
    const auto target = car && !overview ? bay() : std::nullopt;
    if (!target) {
        if (opacity_ > 0.0f) show(0.0f);
        return;
    }
    const physics::Pose pose = car->car()->pose();
    const glm::vec3 middle = pose.position + pose.rotation * car->car()->def().chassisCenter;
    const glm::vec2 bayMiddle = target->rect().center;
    const float toBay = glm::distance(glm::vec2(middle.x, middle.z), bayMiddle);
    const float opacity = opacityAt(toBay);
    if (opacity <= 0.0f) {
        if (opacity_ > 0.0f) show(0.0f);
        return;
    }
    show(opacity);
    glm::vec3 ahead = pose.rotation * glm::vec3(0, 0, 1);
    ahead.y = 0.0f;
    // A car standing on its nose or tail has almost no level heading left, and normalizing that
    // would divide by nearly zero.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    // Wrapped at the full period of 1.8 s, so the fraction passed to seek() runs from 0 to 1; 0.9
    // s gives 0.5, the top of the bob at 0.18 m.
    bobbed_ = std::fmod(bobbed_ + time().unscaledDeltaTime, 2.0 * kBobMs / 1000.0);
    const float lift = bob_.seek(static_cast<float>(bobbed_ / (2.0 * kBobMs / 1000.0)));
    glm::vec3 at = middle + ahead * kAhead;
    // The height comes from the car's position, so pitch and roll do not move the arrow up or
    // down.
    at.y = pose.position.y + kHeight + lift;
    // Turned about the vertical from +z to the bay, and no trigonometry needed for it.
    const glm::vec2 way = bayMiddle - glm::vec2(at.x, at.z);
    const float wayLength = glm::length(way);
    const glm::quat turn =
        wayLength > 1e-6f
            ? glm::rotation(glm::vec3(0, 0, 1), glm::vec3(way.x, 0.0f, way.y) / wayLength)
            : glm::identity<glm::quat>();
    // Lean back about the level line across the view, whichever way it points.
    glm::quat lean = glm::identity<glm::quat>();
    if (UIManager::instance.alive() && UIManager::instance->mainCam) {
        glm::vec3 view = at - UIManager::instance->mainCam->transform().position();
        view.y = 0.0f;
        if (glm::length(view) > 1e-3f) {
            static const float halfTilt = glm::radians(kTilt) * 0.5f;
            static const float leanCos = std::cos(halfTilt), leanSin = std::sin(halfTilt);
            // For a view along +z this axis is -x, and a positive turn about it tips the arrow's
            // top face towards the camera. A view straight down has no level direction, so the
            // length check above leaves the arrow flat.
            const glm::vec3 axis = glm::normalize(glm::cross(view, glm::vec3(0, 1, 0)));
            lean = glm::quat(leanCos, axis * leanSin);  // glm::angleAxis, its sine kept
        }
    }
    // The turn applies first and the lean second, about a world axis; swapped, the lean would tip
    // the arrow sideways for some bearings.
    transform().setPositionAndRotation(at, lean * turn);
}

}  // namespace game
