/*
 * Turns a CoursePlan into scene objects and sets them moving. The static pieces go under one level
 * root; cones, hurdle arms, turntable, target and car stand outside it. Motion comes in two kinds:
 * the car, camera and target read CoursePoses at the scene clock on each update, while the arms
 * and turntable play clips whose periods and phases are derived from the same formulas. A change
 * to a swing or turning speed in CoursePoses must therefore be repeated in the clips here.
 */
#include "ComponentCourse.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLighting.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace demo {

using namespace platform;
using namespace platform::render;

namespace {

// Only position and rotation survive: the fourth column gives the one, the upper 3x3 the other, so
// the matrix must carry no scale or shear.
void place(Transform& t, const glm::mat4& rigid) {
    t.setLocalPosition(glm::vec3(rigid[3]));
    t.setLocalRotation(glm::quat_cast(glm::mat3(rigid)));
}

// Drives the player's car up the lane, spins its wheels and keeps the camera behind.
class CourseDriver : public Component {
public:
    // Raw pointers into the wheel objects, which must live as long as the driver uses them.
    std::vector<Transform*> wheels;
    // Must be set before the first update, which moves it straight away.
    std::shared_ptr<GameObject> camera;

    void onUpdate() override {
        const auto t = static_cast<float>(time().time);
        place(transform(), CoursePoses::car(t));
        const glm::quat spin = glm::angleAxis(CoursePoses::wheelSpin(t), glm::vec3(1, 0, 0));
        for (Transform* wheel : wheels)
            wheel->setLocalRotation(spin);
        // Position comes first, since the aim depends on where the camera stands.
        camera->transform().setPosition(CoursePoses::eye(t));
        camera->transform().lookAt(CoursePoses::look(t));
    }
};

class TargetPulse : public Component {
public:
    void onUpdate() override {
        const auto t = static_cast<float>(time().time);
        // Alpha swings between 0.3 and 0.8; an object without a renderer is left alone.
        if (auto* r = gameObject().get<MeshRenderer>())
            r->setMaterial({.name = "target", .color = {1, 1, 1, CoursePoses::targetAlpha(t)}});
    }
};

// The arm's swing, 0 → 1.3 rad → 0 with eased turns: CoursePoses::hurdleArm in keys.
AnimationClip swing() {
    // hurdleArm follows sin(0.8 t), so a full swing lasts 2π / 0.8, about 7.85 seconds.
    constexpr float period = glm::two_pi<float>() / 0.8f;
    // The keys take degrees: 1.3 rad is about 74.5.
    const float top = glm::degrees(1.3f);
    return {.keys = {{.time = 0.0f},
                     {.time = period * 0.5f, .rotation = {0, 0, top}, .ease = Ease::Smooth},
                     {.time = period, .ease = Ease::Smooth}},
            .length = period};
}

// One turn in about 15.7 seconds, the 0.4 rad/s of CoursePoses::turntable. The last key says 360
// rather than 0 so there is a turn to interpolate, and it ends in the pose it began with.
AnimationClip spin() {
    constexpr float period = glm::two_pi<float>() / 0.4f;
    return {.keys = {{.time = 0.0f}, {.time = period, .rotation = {0, 360, 0}}}, .length = period};
}

}  // namespace

std::shared_ptr<GameObject> buildComponentCourse(Scene& scene, const CoursePlan& plan,
                                                 const ComponentCourseDef& def) {
    scene.create("lighting")
        ->add<SceneLighting>(DirectionalLight{.direction = CoursePlan::lightDirection()});
    auto cam = scene.create("mainCam");
    // The field of view goes in as degrees; DemoCourse converts the same constant to radians.
    cam->add<Camera>(CameraDef{
        .fovY = CoursePlan::kFovY, .nearClip = CoursePlan::kNearClip, .farClip = def.farClip});

    auto level = scene.create("level");
    for (const StaticPiece& piece : plan.statics) {
        auto o = scene.create(piece.name, level.get());
        place(o->transform(), piece.model);
        o->add<MeshRenderer>(MeshRendererDef{.mesh = piece.mesh,
                                             .minQuality = piece.minQuality,
                                             .castsShadow = piece.castsShadow,
                                             .isStatic = true,
                                             .shadowMesh = piece.shadowProxy});
    }

    for (std::size_t i = 0; i < plan.cones.size(); ++i) {
        auto o = scene.create("cone" + std::to_string(i + 1));
        place(o->transform(), CoursePoses::cone(plan.cones[i], i));
        o->add<MeshRenderer>(MeshRendererDef{.mesh = plan.cone});
    }
    constexpr float swingPeriod = glm::two_pi<float>() / 0.8f;
    for (std::size_t i = 0; i < plan.hurdles.size(); ++i) {
        auto o = scene.create("hurdle" + std::to_string(i + 1));
        // The rest pose has the arm down; the phase is where the swing stands at t = 0.
        const glm::vec3& p = plan.hurdles[i];
        o->transform().setLocalPosition({p.x, 1.0f, p.z - 0.35f});
        // The clip starts with the arm down, where hurdleArm's sine is -1, a quarter period before
        // its zero. Hurdle 0 thus starts at (π/2) / 0.8 = 1.96 seconds, halfway up. The fmod keeps
        // later phases within one period.
        const float phase =
            std::fmod((static_cast<float>(i) * 2.0f + glm::half_pi<float>()) / 0.8f, swingPeriod);
        o->add<MeshRenderer>(MeshRendererDef{.mesh = plan.boomArm});
        o->add<Animator>(AnimatorDef{.clip = swing(), .phase = phase});
    }
    {
        auto o = scene.create("turntable");
        place(o->transform(), CoursePoses::turntable(0.0f));
        o->add<MeshRenderer>(MeshRendererDef{.mesh = plan.turntable});
        o->add<Animator>(AnimatorDef{.clip = spin()});
    }
    {
        auto o = scene.create("target");
        place(o->transform(), CoursePoses::target());
        o->add<MeshRenderer>(MeshRendererDef{
            .mesh = plan.target, .material = {.color = {1, 1, 1, 0.55f}}, .castsShadow = false});
        o->add<TargetPulse>();
    }

    auto car = scene.create("player");
    place(car->transform(), CoursePoses::car(0.0f));
    car->add<MeshRenderer>(
        MeshRendererDef{.mesh = plan.playerBody, .shadowMesh = plan.playerShadow});
    auto driver = car->add<CourseDriver>();
    driver->camera = cam;
    for (std::size_t i = 0; i < plan.playerWheels.size(); ++i) {
        // Child of the car, so the hub offset is in car space and the driver need only set the
        // local spin.
        auto wheel = scene.create("wheel" + std::to_string(i + 1), car.get());
        wheel->transform().setLocalPosition(plan.playerWheels[i]);
        wheel->add<MeshRenderer>(MeshRendererDef{.mesh = plan.playerWheel, .castsShadow = false});
        driver->wheels.push_back(&wheel->transform());
    }
    return level;
}

}  // namespace demo
