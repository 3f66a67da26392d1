// The two looks of everything the player must not touch: CameraConfig's material[0]
// (how barriers and hurdles normally look; their colours are in their vertices) and
// material[1] (the bright red flash of a hit).
#pragma once

#include "platform/render/MeshRenderer.h"

namespace game::content {

inline const platform::render::Material kNormalLook{"normal", {1.0f, 1.0f, 1.0f, 1.0f}};
inline const platform::render::Material kHitLook{"hit", {1.0f, 0.16f, 0.12f, 1.0f}};

}  // namespace game::content
