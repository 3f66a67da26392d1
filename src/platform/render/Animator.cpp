/*
 * Plays keyframe clips on an object's local pose. At each step advance() picks a clip through
 * playing(), resets the clock if the choice has changed, adds the time step and hands the sampled
 * offsets to apply(), which combines them with the rest pose. onCreate() must have stored that
 * rest pose first, or the offsets would build on the default one.
 */
#include "platform/render/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace platform::render {

TransformKey AnimationClip::sample(float t) const {
    if (keys.empty()) return TransformKey{};
    if (loop && length > 0.0f) {
        t = std::fmod(t, length);
        // fmod keeps the sign of t, so a negative time needs one more length: -0.5 in a loop of 2
        // becomes 1.5.
        if (t < 0.0f) t += length;
    }
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // The two returns above leave t strictly between the first and last key times, so next is
    // neither begin() nor end(). This relies on the keys being sorted.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float v, const TransformKey& k) { return v < k.time; });
    const TransformKey& b = *next;
    const TransformKey& a = *(next - 1);
    const float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    if (b.ease == Ease::Smooth) f = f * f * (3.0f - 2.0f * f);
    TransformKey out;
    out.time = t;
    out.position = a.position + (b.position - a.position) * f;
    out.rotation = a.rotation + (b.rotation - a.rotation) * f;
    out.scale = a.scale + (b.scale - a.scale) * f;
    return out;
}

Animator::Animator(AnimatorDef def) : def_(std::move(def)), time_(def_.phase) {
    setEnabled(def_.enabled);
    // It advances in one of the two, never both.
    skipHooks(def_.physicsTimed ? hooks::Update : hooks::PhysicsStep);
}

void Animator::onCreate() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    restScale_ = transform().localScale();
}

void Animator::setBool(std::string_view flag, bool value) {
    for (auto& [name, v] : flags_) {
        if (name == flag) {
            v = value;
            return;
        }
    }
    flags_.emplace_back(std::string(flag), value);
}

bool Animator::getBool(std::string_view flag) const {
    for (const auto& [name, v] : flags_)
        if (name == flag) return v;
    return false;
}

const AnimationClip* Animator::playing() const {
    // Earlier entries win when several flags are true. The pointers lead into def_, so advance()
    // can tell clips apart by address.
    for (const auto& [flag, clip] : def_.flagClips)
        if (getBool(flag)) return &clip;
    return def_.clip ? &*def_.clip : nullptr;
}

void Animator::apply(const TransformKey& k) {
    Transform& t = transform();
    // A changed stamp means the transform was altered since the last write, so the pose is written
    // again even for equal offsets.
    if (applied_ && applied_->position == k.position && applied_->rotation == k.rotation &&
        applied_->scale == k.scale && t.changeStamp() == appliedStamp_)
        return;
    t.setLocalPose(restPosition_ + restRotation_ * k.position,
                   restRotation_ * glm::quat(glm::radians(k.rotation)), restScale_ * k.scale);
    applied_ = k;
    appliedStamp_ = t.changeStamp();
}

void Animator::onUpdate() {
    advance(time().deltaTime);
}

void Animator::onPhysicsStep() {
    advance(time().deltaTime);
}

void Animator::advance(float dt) {
    const AnimationClip* clip = playing();
    if (clip != current_) {
        // A flag clip starts from its beginning; the default clip from its phase.
        time_ = clip && def_.clip && clip == &*def_.clip ? def_.phase : 0.0f;
        current_ = clip;
    }
    if (!clip) {
        if (!atRest_) {
            apply(TransformKey{});
            atRest_ = true;
        }
        return;
    }
    time_ += dt;
    apply(clip->sample(time_));
    atRest_ = false;
}

}  // namespace platform::render
