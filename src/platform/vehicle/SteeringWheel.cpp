/*
 * Turns a pointer's movement round the centre of a rectangle into a wheel angle in degrees, and
 * draws the wheel at that angle. A press records which pointer holds the wheel and its direction
 * from the centre. Drags then add the change since the last recorded direction, so the wheel does
 * not jump to meet the finger. While no pointer holds it, the frame update brings the angle back
 * to zero.
 */
#include "platform/vehicle/SteeringWheel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Painter.h"
#include "platform/ui/UiRect.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::vehicle {
namespace {

// The shortest way from one angle to another, radians.
float wrapped(float radians) {
    // Going from 3.1 to -3.1 across the atan2 seam is a raw change of -6.2; this makes it about
    // 0.083, a small step instead of nearly a full turn back.
    return std::remainder(radians, glm::two_pi<float>());
}

ui::Color faded(ui::Color c, const ui::DrawContext& ctx) {
    return ui::Color(c.r * ctx.tint.r, c.g * ctx.tint.g, c.b * ctx.tint.b,
                     c.a * ctx.tint.a * ctx.alpha);
}

}  // namespace

float SteeringWheel::steer() const {
    // The negated test also catches a NaN limit, before it reaches the division.
    if (!(def_.maxAngle > 0.0f)) return 0.0f;
    return std::clamp(angle_ / def_.maxAngle, -1.0f, 1.0f);
}

std::optional<float> SteeringWheel::angleAt(glm::vec2 position) const {
    const auto* rect = gameObject().get<ui::UiRect>();
    if (!rect) return std::nullopt;
    const ui::Rect r = rect->screenRect();
    const glm::vec2 d = position - r.center();
    const float deadZone = 0.12f * std::min(r.width(), r.height());
    if (glm::dot(d, d) < deadZone * deadZone) return std::nullopt;
    return std::atan2(d.y, d.x);
}

void SteeringWheel::onPointerDown(int pointer, glm::vec2 position) {
    if (pointer_) return;  // one hand on the wheel
    pointer_ = pointer;
    // A press near the centre leaves this empty: the pointer still holds the wheel, and the first
    // drag further out only sets the starting angle.
    grab_ = angleAt(position);
}

void SteeringWheel::onPointerDrag(int pointer, glm::vec2 position) {
    if (pointer_ != pointer) return;
    const std::optional<float> now = angleAt(position);
    if (now && grab_) {
        const float turned = glm::degrees(wrapped(*now - *grab_));
        angle_ = std::clamp(angle_ + turned, -def_.maxAngle, def_.maxAngle);
    }
    if (now) grab_ = now;
}

void SteeringWheel::onPointerUp(int pointer, glm::vec2 position, bool) {
    if (pointer_ != pointer) return;
    // The release point counts as a last drag, so this must run before pointer_ is cleared, or the
    // drag would be ignored.
    onPointerDrag(pointer, position);
    pointer_.reset();
    grab_.reset();
}

void SteeringWheel::onUpdate() {
    if (pointer_) return;
    const float step = std::max(def_.returnSpeed, 0.0f) * time().unscaledDeltaTime;
    // A remainder within one step lands exactly on zero instead of swinging past it: with steps of
    // 12 degrees, 20 goes to 8 and then to 0.
    angle_ = std::fabs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
}

void SteeringWheel::onDeactivate() {
    pointer_.reset();
    grab_.reset();
    angle_ = 0.0f;
}

void SteeringWheel::draw(ui::Painter& painter, const ui::DrawContext& ctx) {
    const glm::vec2 c = ctx.rect.center();
    const float radius = std::min(ctx.rect.width(), ctx.rect.height()) * 0.5f;
    const float s = ctx.uniformScale();
    const float turn = glm::radians(angle_);
    auto at = [&](float a, float r) {
        return c + glm::vec2(std::cos(a + turn), std::sin(a + turn)) * r;
    };

    painter.fillCircle(c + glm::vec2(0, 4 * s), radius, ui::Color(0, 0, 0, 0.28f * ctx.alpha));
    painter.strokeCircle(c, radius * 0.86f, faded(def_.rim, ctx), radius * 0.22f);
    painter.strokeCircle(c, radius * 0.98f, faded(ui::withAlpha(ui::palette::white, 0.85f), ctx),
                         3.0f * s);
    // Three spokes: left, right and down, as on a real wheel.
    const float half = glm::half_pi<float>();
    for (float a : {0.0f, glm::pi<float>(), half}) {
        const std::array<glm::vec2, 2> spoke{at(a, radius * 0.2f), at(a, radius * 0.78f)};
        painter.polyline(spoke, faded(def_.rim, ctx), radius * 0.16f, false);
    }
    painter.fillCircle(c, radius * 0.3f, faded(def_.rim, ctx));
    painter.fillCircle(c, radius * 0.18f, faded(def_.accent, ctx));
    // The top mark shows how far the wheel is turned.
    painter.strokeArc(c, radius * 0.86f, -half - 0.18f + turn, -half + 0.18f + turn,
                      faded(def_.accent, ctx), radius * 0.22f);
}

}  // namespace platform::vehicle
