// Toy-style car bodies and wheels, built from a handful of parameters.
//
// Frame of a body: origin at the centre of the wheelbase on the ground, +z forward,
// +y up, metres. Wheels are separate meshes (so the vehicle can spin and steer them),
// centred on their hub with the axle along x; layout() says where they go.
#pragma once

#include "platform/render/MeshData.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace platform::render {

enum class CarStyle {
    Hatchback,
    Sedan,
    Suv,
    Pickup,
    Van,
    SportsCoupe,
    Taxi,
    Police,
    SmallTruck,
};

inline constexpr std::array<CarStyle, 9> kAllCarStyles = {
    CarStyle::Hatchback,   CarStyle::Sedan, CarStyle::Suv,    CarStyle::Pickup,     CarStyle::Van,
    CarStyle::SportsCoupe, CarStyle::Taxi,  CarStyle::Police, CarStyle::SmallTruck,
};

std::string_view carStyleName(CarStyle style);

// Zero length, width or height (and no paint) take the style's own value; a hatchback
// is 3.9 x 1.7 x 1.5 m.
struct CarBodyDef {
    CarStyle style = CarStyle::Hatchback;
    float length = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::optional<glm::vec4> paint = std::nullopt;
    glm::vec4 glass{0.13f, 0.17f, 0.24f, 1.0f};
};

struct WheelDef {
    float radius = 0.31f;
    float width = 0.2f;
    int segments = 12;
    glm::vec4 tyre{0.13f, 0.13f, 0.14f, 1.0f};
    glm::vec4 rim{0.82f, 0.84f, 0.86f, 1.0f};
};

struct CarLayout {
    glm::vec3 size{0.0f};  // length along z, width along x, height along y
    float wheelbase = 0.0f;
    // Front left, front right, rear left, rear right (left is -x); hub centres.
    std::array<glm::vec3, 4> wheelCenters{};
    WheelDef wheel;
};

class CarMeshBuilder {
public:
    static CarLayout layout(const CarBodyDef& def);
    static MeshData body(const CarBodyDef& def);
    // The body's big volumes only (a few dozen triangles): cast shadows with this
    // (DrawItem::shadowMesh, StaticPartDef::shadowProxy) instead of the detailed body.
    static MeshData shadowProxy(const CarBodyDef& def);
    static MeshData wheel(const WheelDef& def);
    static glm::vec4 defaultPaint(CarStyle style);
};

}  // namespace platform::render
