// Pictures of the menus that are drawn in code: a side view of a car, a skyline,
// a soft shade.
#pragma once

#include "platform/ui/Graphic.h"

namespace game {

class CarSilhouette : public platform::ui::Graphic {
public:
    explicit CarSilhouette(platform::ui::Color paint) : paint(paint) { raycastTarget = false; }
    platform::ui::Color paint;
    void draw(platform::ui::Painter& painter, const platform::ui::DrawContext& context) override;
};

// A row of low buildings along the bottom of a menu backdrop, in one soft colour.
class Skyline : public platform::ui::Graphic {
public:
    explicit Skyline(platform::ui::Color color) : color(color) { raycastTarget = false; }
    platform::ui::Color color;
    void draw(platform::ui::Painter& painter, const platform::ui::DrawContext& context) override;
};

// A shade that fades out from its left edge to its right one, so text over a 3D
// picture stays readable without a hard edge.
class SideShade : public platform::ui::Graphic {
public:
    explicit SideShade(platform::ui::Color color) : color(color) { raycastTarget = false; }
    platform::ui::Color color;
    void draw(platform::ui::Painter& painter, const platform::ui::DrawContext& context) override;
};

}  // namespace game
