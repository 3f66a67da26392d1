#include "game/scenes/gameplay/GamePlayPanels.h"

#include "platform/core/GameObject.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

Dialog dialog(Parts& parts, const std::string& name, glm::vec2 size, Color accent,
              const std::string& title, const std::string& body) {
    Scene& scene = parts.scene;
    auto dim = kit::panel(scene, name, parts.canvas.get(), {.stretch = true},
                          ImageDef{.color = palette::shade, .shape = Shape::Rect});
    auto card = kit::panel(scene, name + "Card", dim.get(), {.size = size},
                           ImageDef{.color = withAlpha(palette::ink, 0.96f),
                                    .radius = 28,
                                    .outline = accent,
                                    .outlineWidth = 4,
                                    .shadow = true});
    kit::label(
        scene, name + "Title", card.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 24}, .size = {size.x - 40, 60}},
        TextDef{.text = title, .size = 44, .color = accent});
    if (!body.empty())
        kit::label(scene, name + "Body", card.get(),
                   {.anchor = {0.5f, 0},
                    .pivot = {0.5f, 0},
                    .position = {0, 96},
                    .size = {size.x - 80, size.y - 200}},
                   TextDef{.text = body,
                           .size = 27,
                           .color = palette::white,
                           .valign = VAlign::Top,
                           .style = FontStyle::Regular,
                           .shadow = false,
                           .wrap = true});
    dim->setActive(false);
    return Dialog{dim, card};
}

}  // namespace game::layouts::gameplay
