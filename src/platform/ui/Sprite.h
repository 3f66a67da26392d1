// A part of a texture to draw, with the point it is placed by (0..1 of its size) and
// how many of its pixels make one unit of the world.
#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

#include <glm/vec2.hpp>

#include <memory>

namespace platform::ui {

struct Sprite {
    std::shared_ptr<const Texture> texture;
    Rect rect;  // in the texture's pixels, top left first
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // The whole texture.
    static std::shared_ptr<const Sprite> whole(std::shared_ptr<const Texture> texture,
                                               glm::vec2 pivot = {0.5f, 0.5f},
                                               float pixelsPerUnit = 100.0f) {
        const Rect r{{0.0f, 0.0f},
                     {static_cast<float>(texture->width()), static_cast<float>(texture->height())}};
        return std::make_shared<const Sprite>(Sprite{std::move(texture), r, pivot, pixelsPerUnit});
    }
};

}  // namespace platform::ui
