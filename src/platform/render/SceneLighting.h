// A scene's sun and sky. Without one a scene gets the defaults of the renderer.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/FrameDesc.h"

namespace platform::render {

class SceneLighting : public Component {
public:
    explicit SceneLighting(DirectionalLight light = {}, SkyGradient sky = {})
        : light(light), sky(sky) {}
    DirectionalLight light;
    SkyGradient sky;
};

}  // namespace platform::render
