// One level as its file describes it, checked and in level units (the game shows
// levels at 0.38 of their authored size, so 1 unit is 0.38 m on screen and in the
// physics). Positions are [x, z] on the ground; headings are degrees about the
// vertical axis, 0 facing +z and 90 facing +x. docs/levels.md describes every field.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace game::content {

inline constexpr float kLevelScale = 0.38f;  // what the level scene scales levels by
inline constexpr float kUnitsPerMetre = 1.0f / kLevelScale;

enum class PropType {
    Barrier,
    Wall,
    Cone,
    ConeRow,
    Bollard,
    ParkedCar,
    BayRow,
    Paint,
    Arrow,
    SpeedZone,
    Hurdle,
    Turntable,
    Tree,
    Bush,
    Lamp,
    Building,
    Bench,
    Bin,
    Sign,
};

enum class HurdleMotion { Slide, Swing, Lift };

struct LevelObject {
    PropType type = PropType::Barrier;
    std::string style;  // barrier and wall look, tree kind, parked car's body style
    glm::vec2 position{0.0f};
    float heading = 0.0f;
    glm::vec3 size{0.0f};  // barrier, building: [x, y, z]; paint, speed zone: [x, 0, z]
    glm::vec2 from{0.0f};  // wall, cone row
    glm::vec2 to{0.0f};
    int count = 0;  // cone row, bay row
    glm::vec4 color{1.0f};
    std::vector<std::string> cars;  // bay row: a body style per bay, "" for an empty bay
    // Hurdles: how it moves, its length, how far (units or degrees), how long a cycle
    // takes and where in the cycle it starts (seconds).
    HurdleMotion motion = HurdleMotion::Slide;
    float length = 0.0f;
    float travel = 0.0f;
    float period = 0.0f;
    float phase = 0.0f;
    float speed = 0.0f;  // turntable and sign: degrees per second
    float radius = 0.0f;
    float scale = 1.0f;  // trees and bushes
};

struct Placement {
    glm::vec2 position{0.0f};
    float heading = 0.0f;
};

struct FinishDef {
    glm::vec2 position{0.0f};
    float heading = 0.0f;  // the way a car parked nose-in faces
    glm::vec2 size{0.0f};  // [width, depth] of the painted bay
};

struct RoutePoint {
    glm::vec2 position{0.0f};  // where the middle of the vehicle passes
    bool reverse = false;      // the way to this point is driven backwards
    float speed = 0.0f;        // km/h
    bool stop = false;         // come to rest here before going on
    float hold = 0.0f;         // seconds to wait at rest here
};

struct LevelDef {
    std::string name;
    glm::vec2 groundSize{0.0f};  // the paved lot, centred on the origin
    std::string groundStyle;
    Placement start;
    FinishDef finish;
    std::vector<LevelObject> objects;
    std::vector<RoutePoint> route;  // from the start spot to the parking position
};

}  // namespace game::content
