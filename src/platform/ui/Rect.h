/*
 * Holds a rectangle as two corners and derives its size, centre and hit test from them, without
 * checking that min lies before max.
 */
#pragma once

#include <glm/vec2.hpp>

namespace platform::ui {

// A rectangle in window pixels, y down.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Points on the edges count as inside, the far ones too.
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // Moves all four sides inwards by d, so 100 x 40 with d = 5 becomes 90 x 30; a negative d
    // grows it.
    Rect inset(float d) const { return Rect{min + glm::vec2(d), max - glm::vec2(d)}; }
    static Rect fromCenter(glm::vec2 c, glm::vec2 size) {
        return Rect{c - size * 0.5f, c + size * 0.5f};
    }
};

}  // namespace platform::ui
