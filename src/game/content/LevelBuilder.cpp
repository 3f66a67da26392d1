/*
 * Turns a checked LevelDef into a tree of scene objects with colliders, tags and renderers.
 * build() walks the object list twice, first for scenery and then for the rest, and decorative()
 * decides which pass an object belongs to. In both passes the type selects a case that calls
 * place() for position and heading, then solid() or post() for collision and draw() or
 * drawGround() for looks. Hurdles also add themselves to the LevelGuide, so the guide has to exist
 * before the second pass. Sizes written here in metres are multiplied by kU, while sizes from the
 * level are already in units.
 */
#include "game/content/LevelBuilder.h"

#include "game/content/LevelGuide.h"
#include "game/content/Looks.h"
#include "game/play/ObjectRotation.h"
#include "game/play/SpeedIncrease.h"
#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CarMeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game::content {

using namespace platform;
using physics::BoxCollider;
using physics::BoxColliderDef;
using physics::CylinderCollider;
using physics::CylinderColliderDef;
using render::MeshRenderer;
using render::MeshRendererDef;

namespace {

constexpr float kU = kUnitsPerMetre;

// A positive angle about +y turns +z towards +x, which matches the headings of the level file: 0
// faces +z, 90 faces +x.
glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The second component of a ground point is z, not height; height is passed separately as y.
glm::vec3 ground(glm::vec2 p, float y = 0.0f) {
    return {p.x, y, p.y};
}

// Position and heading are relative to the parent, so a car placed under a bay row turns with the
// row.
std::shared_ptr<GameObject> place(Scene& s, const std::string& name, GameObject* parent,
                                  glm::vec2 position, float heading) {
    auto o = s.create(name, parent);
    o->transform().setLocalPosition(ground(position));
    o->transform().setLocalRotation(yaw(heading));
    return o;
}

// The solid flag picks only the material; collision comes from a separate call to solid() or
// post(), whose name the parameter hides in here. Pass isStatic as false for anything that moves,
// such as a hurdle's arm or a sign's board.
void draw(GameObject& o, MeshPtr mesh, bool isStatic, bool solid, bool shadow = true,
          int minQuality = 0) {
    o.add<MeshRenderer>(MeshRendererDef{.mesh = std::move(mesh),
                                        .material = solid ? kNormalLook : render::Material{},
                                        .minQuality = minQuality,
                                        .castsShadow = shadow,
                                        .isStatic = isStatic});
}

// Flat on the ground: paint, the lot, the grass. Casts nothing; shadows fall on it as
// their casters' outlines.
void drawGround(GameObject& o, MeshPtr mesh, bool isStatic = true) {
    o.add<MeshRenderer>(MeshRendererDef{
        .mesh = std::move(mesh), .castsShadow = false, .isStatic = isStatic, .ground = true});
}

// Something solid the player must not touch.
void solid(GameObject& o, glm::vec3 size, float bottom = 0.0f) {
    o.setTag(tags::Barrier);
    // The object's origin lies on the ground, so the centre goes half the height above bottom: a
    // bench 0.9 m high gets its centre at 0.45 m.
    o.add<BoxCollider>(BoxColliderDef{.center = {0, bottom + size.y * 0.5f, 0}, .size = size});
}

// The round counterpart of solid(): the same Barrier tag, with an upright cylinder that stands on
// the ground.
void post(GameObject& o, float radius, float height) {
    o.setTag(tags::Barrier);
    o.add<CylinderCollider>(
        CylinderColliderDef{.center = {0, height * 0.5f, 0}, .radius = radius, .height = height});
}

// Takes x before z because heading 0 is +z: from (0, 0) to (10, 0) gives atan2(10, 0), which is 90
// degrees. The two points must differ to have a direction; for walls readObject() ensures at least
// 1 unit between them.
float headingOf(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    return glm::degrees(std::atan2(d.x, d.y));
}

void cone(Scene& s, GameObject* parent, glm::vec2 p, PropMeshes& meshes) {
    auto o = place(s, "cone", parent, p, 0.0f);
    post(*o, 0.21f * kU, 0.75f * kU);
    draw(*o, meshes.cone(), true, true);
}

void parkedCar(Scene& s, GameObject* parent, glm::vec2 p, float heading, const std::string& style,
               glm::vec4 paint, PropMeshes& meshes) {
    auto o = place(s, "parkedCar", parent, p, heading);
    const render::CarLayout layout =
        render::CarMeshBuilder::layout(PropMeshes::bodyDef(style, glm::vec3(0.0f)));
    const glm::vec3 size = layout.size * kU;
    // The box starts 0.2 m above the ground and is 0.2 m shorter, so its top still meets the top
    // of the body: a car 1.5 m high is covered from 0.2 m to 1.5 m.
    solid(*o, {size.x, size.y - 0.2f * kU, size.z}, 0.2f * kU);
    draw(*o, meshes.parkedCar(style, paint), true, true);
}

// The group carries the position and heading and stays put, as do the posts. Only the arm is
// animated, so the clip's offsets apply within the group's frame.
std::shared_ptr<GameObject> hurdle(Scene& s, GameObject* parent, const LevelObject& h,
                                   PropMeshes& meshes, LevelGuide& guide) {
    auto group = place(s, "hurdle", parent, h.position, h.heading);
    const float L = h.length;
    auto addPost = [&](glm::vec3 at) {
        auto p = s.create("post", group.get());
        p->transform().setLocalPosition(at);
        solid(*p, glm::vec3(0.55f, 1.2f, 0.55f) * kU);
        draw(*p, meshes.hurdlePost(h.motion), true, true);
    };
    auto arm = s.create("arm", group.get());
    glm::vec3 boxCenter{0.0f}, boxSize{0.0f};
    switch (h.motion) {
        case HurdleMotion::Slide: {
            // The bar covers -L/2 to L/2 at rest and reaches L/2 + travel when open, so the posts
            // stand 0.5 m beyond both extremes. With length 12 and travel 12 they are at about x =
            // -7.3 and x = 19.3.
            const float reach = 0.5f * kU;
            addPost({-L * 0.5f - reach, 0, 0});
            addPost({L * 0.5f + h.travel + reach, 0, 0});
            boxCenter = {0, 0.62f * kU, 0};
            boxSize = {L, 1.0f * kU, 0.4f * kU};
            break;
        }
        case HurdleMotion::Swing:
            addPost({0, 0, 0});
            // The arm's origin stays on the post and the box is shifted by half its length, so the
            // bar turns about its end and not its middle.
            boxCenter = {L * 0.5f, 0.72f * kU, 0};
            boxSize = {L, 0.95f * kU, 0.3f * kU};
            break;
        case HurdleMotion::Lift:
            addPost({0, 0, 0});
            // Raises the pivot itself to 0.95 m and leaves the box at y = 0, so the bar tilts
            // about its end at that height. This must be set before the guide records restPosition
            // below.
            arm->transform().setLocalPosition({0, 0.95f * kU, 0});
            boxCenter = {L * 0.5f, 0, 0};
            boxSize = {L, 0.22f * kU, 0.18f * kU};
            break;
    }
    // The arm gets its own tag, while its posts are Barriers through solid().
    arm->setTag(tags::Hurdle);
    // Kinematic, so that the arm follows its animation and is not pushed away by what it hits.
    arm->add<physics::Rigidbody>(physics::RigidbodyDef{.type = physics::BodyType::Kinematic});
    arm->add<BoxCollider>(BoxColliderDef{.center = boxCenter, .size = boxSize});
    // The animator and the guide get the same clip, so both describe the same movement.
    const render::AnimationClip clip = LevelBuilder::hurdleClip(h);
    auto animator = arm->add<render::Animator>(
        render::AnimatorDef{.clip = clip, .phase = h.phase, .physicsTimed = true});
    draw(*arm, meshes.hurdleArm(h.motion, L), false, true);
    // The clip's keys are offsets from rest, so the rest pose is stored beside them; the box is
    // relative to the arm.
    guide.hurdles.push_back(LevelGuide::Hurdle{.object = arm,
                                               .animator = animator,
                                               .clip = clip,
                                               .boxCenter = boxCenter,
                                               .boxSize = boxSize,
                                               .restPosition = arm->transform().localPosition(),
                                               .restRotation = arm->transform().localRotation()});
    return group;
}

// Has to agree with the switches in decoration() and object(): a type sent to the one without a
// case for it reaches the default and builds nothing. A new type not listed here goes to object().
// Scenery can still block the vehicle, since trees, lamps, buildings, benches, bins and signs all
// get Barrier colliders.
bool decorative(PropType type) {
    switch (type) {
        case PropType::Paint:
        case PropType::Arrow:
        case PropType::Tree:
        case PropType::Bush:
        case PropType::Lamp:
        case PropType::Building:
        case PropType::Bench:
        case PropType::Bin:
        case PropType::Sign:
            return true;
        default:
            return false;
    }
}

void decoration(Scene& s, GameObject* scenery, const LevelObject& o, PropMeshes& meshes) {
    switch (o.type) {
        case PropType::Paint:
            drawGround(*place(s, "paint", scenery, o.position, o.heading),
                       meshes.paint({o.size.x, o.size.z}, o.style));
            break;
        case PropType::Arrow:
            drawGround(*place(s, "arrow", scenery, o.position, o.heading),
                       meshes.arrow(o.length, o.style));
            break;
        case PropType::Tree: {
            auto t = place(s, "tree", scenery, o.position, o.heading);
            // The collider grows with the tree's scale: 0.25 m in radius and 1.5 m high at scale
            // 1, twice both at scale 2.
            post(*t, 0.25f * o.scale * kU, 1.5f * o.scale * kU);
            draw(*t, meshes.tree(o.style, o.scale), true, true);
            break;
        }
        case PropType::Bush:
            // Pure decoration, nothing to bump into: the low quality level leaves it out.
            draw(*place(s, "bush", scenery, o.position, o.heading), meshes.bush(o.scale), true,
                 false, true, 1);
            break;
        case PropType::Lamp: {
            auto l = place(s, "lamp", scenery, o.position, o.heading);
            post(*l, 0.25f * kU, 5.0f * kU);
            draw(*l, meshes.lamp(), true, true);
            break;
        }
        case PropType::Building: {
            auto b = place(s, "building", scenery, o.position, o.heading);
            // The size comes from the level file in units already, so it is not multiplied by kU.
            solid(*b, o.size);
            draw(*b, meshes.building(o.size, o.color), true, true);
            break;
        }
        case PropType::Bench: {
            auto b = place(s, "bench", scenery, o.position, o.heading);
            solid(*b, glm::vec3(1.7f, 0.9f, 0.5f) * kU);
            draw(*b, meshes.bench(), true, true);
            break;
        }
        case PropType::Bin: {
            auto b = place(s, "bin", scenery, o.position, o.heading);
            post(*b, 0.3f * kU, 0.95f * kU);
            draw(*b, meshes.bin(), true, true);
            break;
        }
        case PropType::Sign: {
            auto p = place(s, "sign", scenery, o.position, o.heading);
            post(*p, 0.3f * kU, 3.0f * kU);
            draw(*p, meshes.signPost(), true, true);
            // The board is a separate child without a collider, so it can turn while its post
            // stays still, and only the post is solid.
            auto board = s.create("signBoard", p.get());
            board->transform().setLocalPosition({0, 3.6f * kU, 0});
            draw(*board, meshes.signBoard(), false, true);  // flashes with its post
            auto spin = board->add<ObjectRotation>();
            spin->speed = o.speed;
            spin->y = true;
            break;
        }
        default:
            break;
    }
}

void object(Scene& s, GameObject* root, const LevelObject& o, PropMeshes& meshes,
            LevelGuide& guide) {
    switch (o.type) {
        case PropType::Barrier: {
            auto b = place(s, "barrier", root, o.position, o.heading);
            solid(*b, o.size);
            draw(*b, meshes.barrier(o.style, o.size), true, true);
            break;
        }
        case PropType::Wall: {
            // A wall's length runs along its local z, which headingOf() turns onto the line
            // between the ends. From (0, 0) to (10, 0) the object sits at (5, 0) with length 10
            // and heading 90.
            const float length = glm::distance(o.from, o.to);
            auto w = place(s, "wall", root, (o.from + o.to) * 0.5f, headingOf(o.from, o.to));
            solid(*w,
                  {PropMeshes::wallThickness(o.style), PropMeshes::wallHeight(o.style), length});
            draw(*w, meshes.wall(o.style, length), true, true);
            break;
        }
        case PropType::Cone:
            cone(s, root, o.position, meshes);
            break;
        case PropType::ConeRow: {
            // The row gets no placement of its own because the cones' positions are already in
            // level coordinates.
            auto row = s.create("coneRow", root);
            for (int i = 0; i < o.count; ++i) {
                // Puts a cone on both ends: a count of 5 gives 0, 0.25, 0.5, 0.75 and 1. A count
                // of 1 would divide zero by zero, which is why readObject() requires at least 2.
                const float f = static_cast<float>(i) / static_cast<float>(o.count - 1);
                cone(s, row.get(), glm::mix(o.from, o.to, f), meshes);
            }
            break;
        }
        case PropType::Bollard: {
            auto b = place(s, "bollard", root, o.position, 0.0f);
            post(*b, 0.14f * kU, 1.05f * kU);
            draw(*b, meshes.bollard(), true, true);
            break;
        }
        case PropType::ParkedCar:
            parkedCar(s, root, o.position, o.heading, o.style, o.color, meshes);
            break;
        case PropType::BayRow: {
            auto row = place(s, "bayRow", root, o.position, o.heading);
            drawGround(*row, meshes.bayLines(o.count, {o.size.x, o.size.z}));
            // The list may be shorter than count; bays past its end keep their lines and stay
            // empty, like those with an empty style.
            for (std::size_t i = 0; i < o.cars.size(); ++i) {
                if (o.cars[i].empty()) continue;
                // Centres the row on its origin: 4 bays of 7.9 units put the cars at x = -11.85,
                // -3.95, 3.95 and 11.85.
                const float x =
                    (static_cast<float>(i) + 0.5f - static_cast<float>(o.count) * 0.5f) * o.size.x;
                // Bays 1, 4, 7 and so on, counted from 0, hold a car facing the other way, for
                // variety without a field in the file. Alpha 0 selects the paint of the style.
                parkedCar(s, row.get(), {x, 0.0f}, i % 3 == 1 ? 180.0f : 0.0f, o.cars[i],
                          glm::vec4(0.0f), meshes);
            }
            break;
        }
        case PropType::SpeedZone: {
            auto z = place(s, "speedZone", root, o.position, o.heading);
            // A zone's size has y = 0, so the height is given here: the trigger reaches from the
            // ground to 2 m.
            z->add<BoxCollider>(BoxColliderDef{.center = {0, 1.0f * kU, 0},
                                               .size = {o.size.x, 2.0f * kU, o.size.z},
                                               .isTrigger = true});
            z->add<SpeedIncrease>();
            drawGround(*s.create("speedStrip", z.get()), meshes.speedStrip({o.size.x, o.size.z}));
            break;
        }
        case PropType::Hurdle:
            hurdle(s, root, o, meshes, guide);
            break;
        case PropType::Turntable: {
            auto t = place(s, "turntable", root, o.position, 0.0f);
            t->setTag(tags::Rotate);
            // The trigger covers only the middle 35 percent of the radius, so the vehicle has to
            // be well onto the disc to touch it: a radius of 14 gives 4.9 units.
            t->add<CylinderCollider>(CylinderColliderDef{.center = {0, 1.0f * kU, 0},
                                                         .radius = o.radius * 0.35f,
                                                         .height = 2.0f * kU,
                                                         .isTrigger = true});
            // Off until the vehicle rolls on; the referee switches it on.
            t->add<render::Animator>(render::AnimatorDef{
                .clip = LevelBuilder::spinClip(o.speed), .enabled = false, .physicsTimed = true});
            // Not static, because the disc turns with its object. The rim below is a separate
            // object under the root, so it stays still.
            drawGround(*t, meshes.turntableDisc(o.radius), false);
            drawGround(*place(s, "turntableRim", root, o.position, 0.0f),
                       meshes.turntableRim(o.radius));
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Travel is in units for a sliding hurdle and in degrees for the other two, and each motion
// changes a single axis. With a period of 8 s the hurdle stays closed until 0.8 s, is open from
// 2.4 s to 6.4 s and has closed again at 8 s. The last key equals the first, so the loop has no
// jump.
render::AnimationClip LevelBuilder::hurdleClip(const LevelObject& h) {
    const float P = h.period;
    auto key = [&](float fraction, float amount, render::Ease ease) {
        render::TransformKey k{.time = fraction * P, .ease = ease};
        switch (h.motion) {
            case HurdleMotion::Slide:
                k.position.x = amount * h.travel;
                break;
            case HurdleMotion::Swing:
                k.rotation.y = -amount * h.travel;
                break;
            case HurdleMotion::Lift:
                k.rotation.z = amount * h.travel;
                break;
        }
        return k;
    };
    using render::Ease;
    // Open for half the cycle: long enough for the longest vehicle to pass from rest.
    return render::AnimationClip{
        .keys = {key(0.0f, 0, Ease::Linear), key(0.1f, 0, Ease::Linear), key(0.3f, 1, Ease::Smooth),
                 key(0.8f, 1, Ease::Linear), key(1.0f, 0, Ease::Smooth)},
        .length = P,
        .loop = true};
}

render::AnimationClip LevelBuilder::spinClip(float degreesPerSecond) {
    // Seconds for one full turn: 30 degrees per second takes 12 s. The speed must not be zero;
    // readObject() accepts 5 to 120. A turn of 360 degrees ends in the pose it began with, so the
    // loop is seamless.
    const float turn = 360.0f / degreesPerSecond;
    return render::AnimationClip{
        .keys = {render::TransformKey{.time = 0.0f},
                 render::TransformKey{.time = turn, .rotation = {0, 360.0f, 0}}},
        .length = turn,
        .loop = true};
}

std::shared_ptr<GameObject> LevelBuilder::build(Scene& s, GameObject* parent, const LevelDef& level,
                                                PropMeshes& meshes) {
    auto root = s.create(level.name, parent);
    // Created before any object is built, because hurdle() appends to its list.
    auto guide = root->add<LevelGuide>();
    guide->route = level.route;

    place(s, "start", root.get(), level.start.position, level.start.heading);

    auto groundObject = s.create("ground", root.get());
    // The box is 2 units thick and centred at y = -1, so its top lies exactly at ground height 0.
    // It extends 300 units past each side of the lot, so a vehicle that leaves the paving still
    // has ground under it. It carries no Barrier tag.
    groundObject->add<BoxCollider>(
        BoxColliderDef{.center = {0, -1.0f, 0},
                       .size = {level.groundSize.x + 600.0f, 2.0f, level.groundSize.y + 600.0f}});
    drawGround(*groundObject, meshes.lot(level.groundSize, level.groundStyle));
    drawGround(*s.create("grass", groundObject.get()), meshes.grass(level.groundSize));
    // Kerbs are only drawn: they get no collider and cast no shadow.
    draw(*s.create("kerbs", groundObject.get()), meshes.kerbs(level.groundSize), true, false,
         false);

    auto scenery = s.create("scenery", root.get());
    for (const LevelObject& o : level.objects)
        if (decorative(o.type)) decoration(s, scenery.get(), o, meshes);

    // Created between the two passes to keep the order of the root's children: scenery, parking
    // spot, then the other objects.
    auto finish = place(s, "finish", root.get(), level.finish.position, level.finish.heading);
    finish->setTag(tags::FinishPoint);
    const glm::vec2 bay = level.finish.size;
    // The whole bay: the referee parks the car once all of it is within the lines.
    finish->add<BoxCollider>(BoxColliderDef{
        .center = {0, 1.0f * kU, 0}, .size = {bay.x, 2.0f * kU, bay.y}, .isTrigger = true});
    drawGround(*s.create("bay", finish.get()), meshes.finishBay(bay));

    // Takes what the first pass skipped, so each object is built once and the file's order holds
    // within each pass.
    for (const LevelObject& o : level.objects)
        if (!decorative(o.type)) object(s, root.get(), o, meshes, *guide);
    return root;
}

}  // namespace game::content
