/*
 * Builds the showroom's meshes once in the constructor and assembles scene objects from them on
 * request. Showroom and showcase objects share those meshes, which are in metres and sit straight
 * under their root. The car park takes its props from PropMeshes instead; these are in level
 * units, so they hang under a scaled "lot" node while the hero vehicle stays outside it, in
 * metres. The PropMeshes object is held by reference and must outlive this one.
 */
#include "game/content/MenuScenery.h"

#include "game/content/LevelDef.h"
#include "game/content/VehicleBuilder.h"
#include "game/play/ObjectRotation.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <string>

namespace game::content {

using namespace platform;
using render::MeshBuilder;

namespace {

glm::vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

MeshPtr share(render::MeshData m) {
    return std::make_shared<const render::MeshData>(std::move(m));
}

// The rotation applies first and the translation second, so a mesh turns about its own origin and
// is then moved into place. The yaw is in degrees.
glm::mat4 at(float x, float y, float z, float yawDegrees = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), {x, y, z}), glm::radians(yawDegrees),
                       {0.0f, 1.0f, 0.0f});
}

std::shared_ptr<GameObject> place(Scene& s, GameObject* parent, const std::string& name,
                                  MeshPtr mesh, glm::vec3 position, float yawDegrees = 0.0f,
                                  render::MeshRendererDef def = {}) {
    auto o = s.create(name, parent);
    o->transform().setLocalPosition(position);
    o->transform().setLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    // The mesh argument replaces whatever mesh def carries, so callers fill in only the flags and
    // the material.
    def.mesh = std::move(mesh);
    o->add<render::MeshRenderer>(def);
    return o;
}

// The showroom's colours: deep blue steel with cold light strips.
const glm::vec4 kFloor = rgb(0.16f, 0.18f, 0.25f);
const glm::vec4 kFloorLine = rgb(0.27f, 0.31f, 0.42f);
const glm::vec4 kWall = rgb(0.12f, 0.15f, 0.26f);
const glm::vec4 kStrip = rgb(0.5f, 0.85f, 1.0f);
const glm::vec4 kGraphite = rgb(0.2f, 0.21f, 0.25f);
const glm::vec4 kWarmLight = rgb(1.0f, 0.93f, 0.74f);

constexpr float kTurntableRadius = 3.1f;

}  // namespace

MenuScenery::MenuScenery(PropMeshes& meshes) : meshes_(meshes) {
    {
        MeshBuilder mb;
        mb.cylinder({.radius = 40.0f, .height = 0.02f, .segments = 40, .color = kFloor},
                    at(0, -0.02f, 0));
        for (float r : {4.6f, 7.5f, 11.0f})
            mb.ring({.innerRadius = r,
                     .outerRadius = r + 0.08f,
                     .height = 0.01f,
                     .segments = 48,
                     .color = kFloorLine});
        floor_ = share(mb.build());
    }
    {
        // Panels on an arc behind the turntable, each with two light strips.
        MeshBuilder mb;
        constexpr int kPanels = 11;
        for (int i = 0; i < kPanels; ++i) {
            // Eleven panels span 150 degrees in steps of 15: i = 0 gives -75, i = 5 gives 0
            // (straight behind the turntable) and i = 10 gives 75.
            const float a = glm::radians(-75.0f + 150.0f * static_cast<float>(i) / (kPanels - 1));
            // A yaw equal to the arc angle points the panel's +z away from the centre, so its -z
            // face looks at the turntable. That is why the strips sit at z = -0.3, half sunk into
            // the face at -0.25.
            const glm::mat4 m = at(std::sin(a) * 14.0f, 0, std::cos(a) * 14.0f, glm::degrees(a));
            mb.box({.size = {7.4f, 10.0f, 0.5f}, .center = {0, 5.0f, 0}, .color = kWall}, m);
            for (float y : {1.1f, 6.2f})
                mb.box({.size = {7.0f, 0.16f, 0.1f}, .center = {0, y, -0.3f}, .color = kStrip}, m);
        }
        wall_ = share(mb.build());
    }
    {
        MeshBuilder mb;
        mb.cylinder({.radius = kTurntableRadius + 0.25f,
                     .height = 0.12f,
                     .segments = 40,
                     .color = kGraphite});
        mb.ring({.innerRadius = kTurntableRadius + 0.25f,
                 .outerRadius = kTurntableRadius + 0.7f,
                 .height = 0.015f,
                 .segments = 40,
                 .color = rgb(0.62f, 0.57f, 0.44f)});
        base_ = share(mb.build());
    }
    {
        // The turning top: stripes show that it turns.
        MeshBuilder mb;
        mb.cylinder({.radius = kTurntableRadius,
                     .height = 0.1f,
                     .segments = 40,
                     .color = rgb(0.3f, 0.32f, 0.38f)});
        mb.ring({.innerRadius = kTurntableRadius - 0.18f,
                 .outerRadius = kTurntableRadius,
                 .height = 0.115f,
                 .segments = 40,
                 .color = kStrip});
        // Each bar runs through the centre and so shows on both sides; six of them at 30 degree
        // steps fill the circle. They rest on the disc's 0.1 thickness, from 0.1 to 0.11.
        for (int i = 0; i < 6; ++i)
            mb.box({.size = {0.12f, 0.01f, kTurntableRadius * 1.6f},
                    .center = {0, 0.105f, 0},
                    .color = rgb(0.38f, 0.41f, 0.5f)},
                   at(0, 0, 0, 30.0f * static_cast<float>(i)));
        disc_ = share(mb.build());
    }
    {
        MeshBuilder mb;
        mb.cylinder({.radius = kTurntableRadius + 0.9f,
                     .height = 0.005f,
                     .segments = 40,
                     .color = rgb(0.3f, 0.29f, 0.27f)},
                    at(0, 0.0f, 0));
        glow_ = share(mb.build());
    }
    {
        MeshBuilder mb;
        // The cone starts at 0.15 and is 7 high, so its narrow end meets the fixture at 7.15. The
        // top radius equals that of the fixture's light disc, so the beam seems to come out of it.
        mb.cone({.radius = kTurntableRadius + 0.4f,
                 .topRadius = 0.45f,
                 .height = 7.0f,
                 .segments = 24,
                 .color = kWarmLight},
                at(0, 0.15f, 0));
        beam_ = share(mb.build());
    }
    {
        MeshBuilder mb;
        mb.cylinder({.radius = 0.55f, .height = 0.5f, .segments = 16, .color = kGraphite},
                    at(0, 7.15f, 0));
        mb.cylinder({.radius = 0.45f, .height = 0.04f, .segments = 16, .color = kWarmLight},
                    at(0, 7.12f, 0));
        mb.cylinder({.radius = 0.06f, .height = 6.0f, .segments = 6, .color = kGraphite},
                    at(0, 7.6f, 0));
        fixture_ = share(mb.build());
    }
}

std::shared_ptr<GameObject> MenuScenery::showroom(Scene& s) {
    auto root = s.create("showroom");
    place(s, root.get(), "floor", floor_, {0, 0, 0}, 0.0f,
          {.castsShadow = false, .isStatic = true});
    place(s, root.get(), "walls", wall_, {0, 0, 0}, 0.0f, {.isStatic = true});
    return root;
}

std::shared_ptr<GameObject> MenuScenery::showcase(Scene& s, const VehicleDef& vehicle) {
    // The parts are modelled round one common origin, so they line up at zero and the whole
    // showcase can be moved by its root.
    auto root = s.create("showcase");
    place(s, root.get(), "glow", glow_, {0, 0, 0}, 0.0f, {.castsShadow = false});
    place(s, root.get(), "base", base_, {0, 0, 0});
    place(s, root.get(), "fixture", fixture_, {0, 0, 0});
    // The cone of light: see-through, drawn after the rest.
    place(s, root.get(), "beam", beam_, {0, 0, 0}, 0.0f,
          {.material = {.name = "beam", .color = {1.0f, 1.0f, 1.0f, 0.13f}}, .castsShadow = false});
    // It starts with the car's front three quarters towards the garage's camera.
    auto top = place(s, root.get(), "turntable", disc_, {0, 0.12f, 0}, 215.0f);
    // Only the disc turns, and the car with it as its child; glow, base, fixture and beam hang
    // from the root and stand still. The disc lies at 0.12, the height of the base.
    auto turn = top->add<ObjectRotation>();
    turn->speed = 14.0f;
    turn->y = true;
    auto car = VehicleBuilder::model(s, top.get(), vehicle, meshes_);
    // Raises the car by the disc's thickness, so that it stands on the top and not in it.
    car->transform().setLocalPosition({0, 0.1f, 0});
    return root;
}

std::shared_ptr<GameObject> MenuScenery::carPark(Scene& s, const std::vector<VehicleDef>& vehicles,
                                                 int hero) {
    // hero is an index into vehicles, which must not be empty because the parked cars are picked
    // by a remainder of its size.
    auto root = s.create("carPark");
    // The props are level meshes, in level units: they sit under the level's scale.
    auto lot = s.create("lot", root.get());
    lot->transform().setLocalScale(glm::vec3(kLevelScale));
    // Positions are written in metres and turned into units here; the lot's scale then brings them
    // back to metres in the world.
    const auto u = [](float metres) { return metres * kUnitsPerMetre; };
    const auto prop = [&](const char* name, MeshPtr mesh, float x, float z, float yaw = 0.0f,
                          bool shadow = true) {
        place(s, lot.get(), name, std::move(mesh), {u(x), 0, u(z)}, yaw,
              {.castsShadow = shadow, .isStatic = true});
    };
    // Flat ground: its shadows are the casters' outlines.
    const auto flat = [&](const char* name, MeshPtr mesh, float z, float yaw = 0.0f) {
        place(s, lot.get(), name, std::move(mesh), {0, 0, u(z)}, yaw,
              {.castsShadow = false, .isStatic = true, .ground = true});
    };
    // The lot is 34 by 26 metres and centred on z = 5.5, so it reaches from z = -7.5 to 18.5 and
    // from x = -17 to 17. The trees, the bushes and the houses stand outside these edges.
    const glm::vec2 lotSize{u(34.0f), u(26.0f)};
    flat("ground", meshes_.lot(lotSize, "asphalt"), 5.5f);
    flat("grass", meshes_.grass(lotSize), 5.5f);
    prop("kerbs", meshes_.kerbs(lotSize), 0, 5.5f, 0, false);

    // Two rows of bays facing each other across a lane; the vehicle backed into the
    // middle bay of the near row, facing the lane, with the bays beside it free.
    const glm::vec2 bay{u(2.9f), u(5.4f)};
    // The bay mesh is closed at its +z end. Turned by 180 degrees, the near row is closed at z =
    // -2.7 and opens to the lane; the opposite row needs no turn and is closed at z = 13.7.
    flat("bays", meshes_.bayLines(7, bay), 0, 180.0f);
    flat("baysOpposite", meshes_.bayLines(7, bay), 11.0f);
    std::size_t next = 0;
    const auto parked = [&](float x, float z, float yaw) {
        // The other vehicles of the garage, in turn.
        next = (next + 1) % vehicles.size();
        // Steps over the hero once. With three vehicles and hero 1 the order is 2, 0, 2, 0; with a
        // single vehicle the step lands on the hero again, so the bays still get filled.
        if (static_cast<int>(next) == hero) next = (next + 1) % vehicles.size();
        const VehicleDef& v = vehicles[next];
        prop("parkedCar", meshes_.parkedCar(v.style, v.paint), x, z, yaw);
    };
    // The x values are bay centres, 2.9 metres apart. Cars on the left stand nose in and those on
    // the right nose out, in both rows, each 0.3 metres towards the closed end.
    for (float x : {-8.7f, -5.8f, 5.8f, 8.7f})
        parked(x, -0.3f, x < 0 ? 180.0f : 0.0f);
    for (float x : {-8.7f, -2.9f, 5.8f, 8.7f})
        parked(x, 11.3f, x < 0 ? 0.0f : 180.0f);

    // A lamp's arm reaches along its +z, so these yaws turn it inwards over the asphalt.
    for (float x : {-15.5f, 15.5f})
        for (float z : {-5.0f, 16.0f})
            prop("lamp", meshes_.lamp(), x, z, x < 0 ? 90.0f : -90.0f);
    const struct {
        float x, z, scale;
        const char* style;
    } trees[] = {{-19.0f, -7.0f, 1.1f, "round"}, {-21.0f, 2.0f, 1.3f, "pine"},
                 {-19.5f, 11.0f, 1.0f, "round"}, {-21.0f, 20.0f, 1.2f, "pine"},
                 {19.0f, -6.0f, 1.2f, "pine"},   {21.0f, 4.0f, 1.0f, "round"},
                 {19.5f, 13.0f, 1.3f, "pine"},   {21.0f, 21.0f, 1.1f, "round"},
                 {-8.0f, -12.0f, 1.0f, "pine"},  {9.0f, -12.5f, 1.2f, "round"}};
    for (const auto& t : trees)
        prop("tree", meshes_.tree(t.style, t.scale), t.x, t.z);
    // Eight bushes behind the near row. The sine varies their scale between 0.7 and 1.1 in the
    // same way on each run, so the picture doesn't change.
    for (float x = -14.0f; x <= 14.0f; x += 4.0f)
        prop("bush", meshes_.bush(0.9f + 0.2f * std::sin(x)), x, -8.6f);
    const struct {
        float x, z, w, h, d;
        glm::vec4 color;
    } houses[] = {{-14.0f, 28.0f, 12.0f, 9.0f, 8.0f, rgb(0.93f, 0.78f, 0.6f)},
                  {0.0f, 30.0f, 14.0f, 15.0f, 9.0f, rgb(0.75f, 0.82f, 0.92f)},
                  {15.0f, 28.0f, 11.0f, 11.0f, 8.0f, rgb(0.95f, 0.66f, 0.56f)},
                  {-30.0f, 12.0f, 8.0f, 7.0f, 12.0f, rgb(0.85f, 0.88f, 0.75f)},
                  {30.0f, 10.0f, 8.0f, 12.0f, 12.0f, rgb(0.9f, 0.85f, 0.7f)}};
    // building() expects level units, so the house sizes pass through u(); its door side is -z,
    // which for the houses beyond the far row faces the lot.
    for (const auto& h : houses)
        prop("house", meshes_.building({u(h.w), u(h.h), u(h.d)}, h.color), h.x, h.z);

    // An index out of range, such as -1, leaves the middle bay empty. The model hangs from the
    // root and not from the lot, so this position is in metres.
    if (hero >= 0 && hero < static_cast<int>(vehicles.size()))
        VehicleBuilder::model(s, root.get(), vehicles[static_cast<std::size_t>(hero)], meshes_)
            ->transform()
            .setLocalPosition({0, 0, -0.2f});
    return root;
}

}  // namespace game::content
