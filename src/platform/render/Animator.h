// Keyframed motion of an object on game time (it stands still while the time
// scale is 0): moving hurdles, turntables, a pulsing HUD text.
//
// Keys hold offsets from the rest pose (the object's local pose when the
// animator is created): a position offset, a rotation offset in degrees about the
// local axes (interpolated as numbers, so 0 → 360 is one full turn), and a scale
// factor. An animator plays its default clip while enabled; while one of its
// named flags is true and has a clip of its own, that clip plays instead, from its
// start; with no clip to play it returns to the rest pose. Disabling freezes the
// object where it is; enabling goes on from there.
#pragma once

#include "platform/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::render {

enum class Ease { Linear, Smooth };

struct TransformKey {
    float time = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // degrees
    glm::vec3 scale{1.0f};
    Ease ease = Ease::Linear;  // how the way from the previous key goes
};

struct AnimationClip {
    std::vector<TransformKey> keys{};  // in time order
    float length = 1.0f;
    bool loop = true;

    // The offsets at time t (wrapped when looping, held at the ends otherwise).
    TransformKey sample(float t) const;
};

struct AnimatorDef {
    std::optional<AnimationClip> clip{};
    std::vector<std::pair<std::string, AnimationClip>> flagClips{};
    bool enabled = true;
    float phase = 0.0f;  // seconds into the default clip at the start
    // Steps with the physics (fixed 0.02 s) instead of the frame, so that a
    // kinematic body it moves pushes what it meets evenly.
    bool physicsTimed = false;
};

class Animator : public Component {
public:
    explicit Animator(AnimatorDef def = {});

    void setBool(std::string_view flag, bool value);
    bool getBool(std::string_view flag) const;
    // Seconds into the clip playing now.
    float clipTime() const { return time_; }

    void onCreate() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void advance(float dt);
    const AnimationClip* playing() const;
    void apply(const TransformKey& offsets);

    AnimatorDef def_;
    std::vector<std::pair<std::string, bool>> flags_;
    const AnimationClip* current_ = nullptr;
    float time_ = 0.0f;
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
    glm::vec3 restScale_{1.0f};
    bool atRest_ = true;
    // The offsets last written and the transform's stamp after it: a clip holding
    // still (a hurdle waiting open or shut) has nothing to write again.
    std::optional<TransformKey> applied_;
    std::uint64_t appliedStamp_ = 0;
};

}  // namespace platform::render
