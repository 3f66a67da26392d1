// The look of every level prop and vehicle: flat-shaded low-poly meshes in level
// units (built in metres, then scaled up by 1 / 0.38 so the level scene's scale
// brings them back to real size). Meshes are made once and shared by every object
// and level that uses them; the cache is safe to use from any thread.
#pragma once

#include "game/content/LevelDef.h"

#include "platform/render/CarMeshBuilder.h"
#include "platform/render/MeshData.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace game::content {

using MeshPtr = std::shared_ptr<const platform::render::MeshData>;

class PropMeshes {
public:
    // A body style as files write it ("small_truck"); hatchback for anything else.
    static platform::render::CarStyle carStyle(const std::string& name);
    // What the car builder makes of that style and size (metres; zero: the style's).
    static platform::render::CarBodyDef bodyDef(const std::string& style, glm::vec3 size,
                                                glm::vec4 paint = glm::vec4(0.0f));

    MeshPtr cone();
    MeshPtr bollard();
    // A barrier of that size (units) in one of the barrier styles.
    MeshPtr barrier(const std::string& style, glm::vec3 size);
    // A wall of that length (units) along +z, centred on the origin.
    MeshPtr wall(const std::string& style, float length);
    static float wallThickness(const std::string& style);  // units
    static float wallHeight(const std::string& style);     // units
    // A parked car body with its wheels; alpha 0 paint: the style's own.
    MeshPtr parkedCar(const std::string& style, glm::vec4 paint);
    // A row of painted bays along +x, their open end towards -z.
    MeshPtr bayLines(int count, glm::vec2 baySize);
    MeshPtr paint(glm::vec2 size, const std::string& style);
    MeshPtr arrow(float length, const std::string& style);
    MeshPtr speedStrip(glm::vec2 size);
    MeshPtr finishBay(glm::vec2 size);
    // Hurdles: the moving part (origin at its pivot) and the fixed post beside it.
    MeshPtr hurdleArm(HurdleMotion motion, float length);
    MeshPtr hurdlePost(HurdleMotion motion);
    MeshPtr turntableDisc(float radius);
    MeshPtr turntableRim(float radius);
    MeshPtr tree(const std::string& style, float scale);
    MeshPtr bush(float scale);
    MeshPtr lamp();
    MeshPtr building(glm::vec3 size, glm::vec4 color);
    MeshPtr bench();
    MeshPtr bin();
    MeshPtr signPost();
    MeshPtr signBoard();
    // The flat paved lot; its kerbs stand apart, being no part of the flat ground.
    MeshPtr lot(glm::vec2 size, const std::string& style);
    MeshPtr kerbs(glm::vec2 size);
    MeshPtr grass(glm::vec2 size);
    // Vehicles (metres, they are not scaled).
    MeshPtr carBody(const std::string& style, glm::vec3 size, glm::vec4 paint);
    MeshPtr carShadow(const std::string& style, glm::vec3 size);
    MeshPtr carWheel(const std::string& style, glm::vec3 size);
    MeshPtr reversingLights(const std::string& style, glm::vec3 size);

private:
    MeshPtr cached(const std::string& key, const std::function<platform::render::MeshData()>& make);

    std::mutex mutex_;
    std::map<std::string, MeshPtr> meshes_;
};

}  // namespace game::content
