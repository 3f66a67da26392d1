// Moves its object (a camera) slowly round a point, looking at it, on real
// time: the menus' view of the car park and the garage's view of its turntable.
// With a sweep it swings to and fro across an arc instead of going all the way
// round (so it never passes through the cars parked beside the point). `lead`
// turns the view a little to the left of the point, so that it sits right of
// the picture's middle (negative: left), where the buttons leave room.
#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace game {

class OrbitCamera : public platform::Component {
public:
    glm::vec3 centre{0.0f};
    float radius = 9.0f;
    float height = 3.0f;
    float lookHeight = 0.8f;  // above the centre
    float angle = 0.0f;       // degrees round the vertical; 0 is on +z of the centre
    float speed = 6.0f;       // degrees per second round the centre (or along the sweep)
    float sweep = 0.0f;       // degrees either side of angle; 0: all the way round
    float lead = 0.0f;        // degrees

    void onStart() override { place(); }
    void onLateUpdate() override;

    // Where the camera is round the centre now, in degrees.
    float currentAngle() const;

private:
    void place();
    float travelled_ = 0.0f;
};

}  // namespace game
