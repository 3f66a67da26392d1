// The pop-in of panels: the scale is punched by an amount and springs back to
// where it was, with a number of swings that shrink to nothing over the duration
// (vibrato: swings per second; elasticity: how far a swing goes back past the
// rest scale, 0..1). Runs on real time, so it also plays while the game is paused.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Tween.h"

#include <glm/vec3.hpp>

namespace platform::ui {

struct PunchDef {
    glm::vec3 amount{1.5f, 1.5f, 0.0f};
    float duration = 1.0f;
    int vibrato = 10;
    float elasticity = 1.0f;
};

class PunchScale : public Component {
public:
    // Starts (or restarts) a punch on the object; a punch under way ends first,
    // so the rest scale never drifts.
    static void punch(GameObject& object, PunchDef def = {});

    bool running() const { return running_; }
    // The scale offset at t (0..1 of the duration), before the floor at 0.
    static glm::vec3 offsetAt(const PunchDef& def, float t);
    // The swings as a tween of the punch's strength (-1..1 of the amount).
    static tweeny::tween<float> swings(const PunchDef& def);

    void onUpdate() override;
    void onDeactivate() override { finish(); }

private:
    void begin(const PunchDef& def);
    void finish();
    PunchDef def_;
    tweeny::tween<float> swings_;
    glm::vec3 rest_{1.0f};
    float elapsed_ = 0.0f;
    bool running_ = false;
};

}  // namespace platform::ui
