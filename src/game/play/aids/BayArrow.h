// An arrow floating ahead of the car and pointing to the parking bay, bobbing a
// little and leaning back towards the camera so it reads from behind the car; it
// fades out as the car comes within 10 m of the bay and is gone at 5 m, where the bay
// itself is in plain view. It makes way for the view from above.
#pragma once

#include "game/play/aids/DrivingAid.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Tween.h"

#include <memory>

namespace game {

class BayArrow : public DrivingAid {
public:
    static constexpr float kAhead = 3.6f;      // metres in front of the car's middle
    static constexpr float kHeight = 1.5f;     // above the ground
    static constexpr float kTilt = 35.0f;      // degrees its face leans back to the camera
    static constexpr float kFadeFrom = 10.0f;  // metres to the bay: fully there
    static constexpr float kFadeTo = 5.0f;     // and gone

    // 1 from kFadeFrom out, 0 within kFadeTo, in between in proportion.
    static float opacityAt(float metresToBay);

    BayArrow();
    // Shown and how strongly (0 when hidden).
    float opacity() const { return opacity_; }

    void onCreate() override;
    void onLateUpdate() override;

private:
    void show(float opacity);

    std::shared_ptr<platform::render::MeshRenderer> renderer_;
    tweeny::tween<float> bob_;
    double bobbed_ = 0.0;  // seconds into the bob
    float opacity_ = 0.0f;
};

}  // namespace game
