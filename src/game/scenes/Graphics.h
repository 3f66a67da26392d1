// Pictures of the menus that are drawn in code: a side view of a car.
#pragma once

#include "platform/ui/Graphic.h"

namespace game {

class CarSilhouette : public platform::ui::Graphic {
public:
    explicit CarSilhouette(platform::ui::Color paint) : paint(paint) { raycastTarget = false; }
    platform::ui::Color paint;
    void draw(platform::ui::Painter& painter, const platform::ui::DrawContext& context) override;
};

}  // namespace game
