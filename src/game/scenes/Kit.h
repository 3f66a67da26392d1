// The building blocks of the game's screens, in one look: canvases, panels,
// labels, big rounded buttons, the loading overlay. Layouts use these so every
// screen speaks the same visual language.
#pragma once

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>

namespace game {
class LoadingManager;
}

namespace game::kit {

using ObjectPtr = std::shared_ptr<platform::GameObject>;
namespace ui = platform::ui;

// A screen-covering UI root.
ObjectPtr canvas(platform::Scene& scene, std::string name, int sortOrder = 0);
// An empty positioned UI object (a group).
ObjectPtr node(platform::Scene& scene, std::string name, platform::GameObject* parent,
               ui::UiRectDef rect);
ObjectPtr panel(platform::Scene& scene, std::string name, platform::GameObject* parent,
                ui::UiRectDef rect, ui::ImageDef image);
std::shared_ptr<ui::Text> label(platform::Scene& scene, std::string name,
                                platform::GameObject* parent, ui::UiRectDef rect, ui::TextDef text);

struct ButtonStyle {
    std::string label{};
    ui::Icon icon = ui::Icon::None;
    ui::Color color = ui::palette::orange;
    ui::Color textColor = ui::palette::white;
    float textSize = 30.0f;
    bool round = false;  // a circle with the icon only
};
// A button bound to target's operation (with an argument when given).
std::shared_ptr<ui::Button> button(platform::Scene& scene, std::string name,
                                   platform::GameObject* parent, ui::UiRectDef rect,
                                   const ButtonStyle& style, platform::Component& target,
                                   std::string operation, std::optional<int> argument = {});

// Every button of the scene clicks through this source (call it last in a layout).
void clickSounds(platform::Scene& scene, platform::Component& clickSource);

// A full-screen backdrop: a vertical gradient with soft stripes of road.
ObjectPtr backdrop(platform::Scene& scene, platform::GameObject* parent, ui::Color top,
                   ui::Color bottom);

// The coin counter: a pill with a coin icon and the "<n> xp" text.
std::shared_ptr<ui::Text> coinCounter(platform::Scene& scene, std::string name,
                                      platform::GameObject* parent, ui::UiRectDef rect);

// A dialog: a dim over the whole screen (the returned root; hidden) and a card
// in the middle, its first child (what a pop-in punches), with a title and an
// optional body. The root is a focus scope of its own, so the keyboard stays in
// the dialog while it is open.
struct DialogDef {
    std::string title{};
    std::string body{};
    glm::vec2 size{600.0f, 360.0f};
    ui::Color accent = ui::palette::white;
    ui::Icon icon = ui::Icon::None;  // a badge above the title
};
struct Dialog {
    ObjectPtr root;
    ObjectPtr card;
};
Dialog dialog(platform::Scene& scene, std::string name, platform::GameObject* parent,
              const DialogDef& def);

// The close control inside a card's top right corner.
std::shared_ptr<ui::Button> closeButton(platform::Scene& scene, std::string name,
                                        platform::GameObject* card, platform::Component& target,
                                        std::string operation);

// Makes object a focus scope whose first focus is preferred (null: the first button).
ui::FocusScope& focusScope(platform::GameObject& object,
                           const std::shared_ptr<ui::Button>& preferred = {});

// The loading overlay with its LoadingManager (images, bar, percentage). Hidden
// unless visible; the screen shows it right before it asks for a load.
struct LoadingScreen {
    ObjectPtr root;
    std::shared_ptr<LoadingManager> manager;
};
LoadingScreen loadingScreen(platform::Scene& scene, platform::GameObject* canvas, bool visible);

}  // namespace game::kit
