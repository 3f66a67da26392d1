/*
 * Builds the widgets of the settings screens as trees of UI objects and returns the part the
 * caller goes on to use: a box, a text, a slider or a row's highlights. The three kinds of button
 * row share one recipe: share works out the button width, slot places each button, choiceButton
 * binds its click with a 0-based index, and glow adds a hidden highlight as the button's child.
 * Nothing here stores a setting or lights a highlight; clicks and slider changes go to the named
 * operation on the target.
 */
#include "game/scenes/SettingsRows.h"

#include "game/scenes/ControlModePicture.h"
#include "platform/core/GameObject.h"

namespace game::kit {

using namespace platform;
using namespace platform::ui;

namespace {

// The highlight over a choice: a yellow rim, a light wash and a tick at its corner.
ObjectPtr glow(Scene& scene, const std::string& name, GameObject* choice) {
    // Negative margins push the rim 5 units past the button on each side, so the outline frames
    // the button instead of covering its edge. Rim and tick are not raycast targets, so a click on
    // a highlighted choice still reaches the button.
    auto rim = panel(scene, name, choice, {.stretch = true, .margins = {-5, -5, -5, -5}},
                     ImageDef{.color = withAlpha(palette::yellow, 0.16f),
                              .radius = 20,
                              .outline = palette::yellow,
                              .outlineWidth = 4,
                              .raycastTarget = false});
    // A child of the rim, so one setActive on the rim shows or hides both. Its centre lies 8 units
    // in and 8 down from the top right corner.
    panel(scene, name + "Tick", rim.get(),
          {.anchor = {1, 0}, .pivot = {0.5f, 0.5f}, .position = {-8, 8}, .size = {30, 30}},
          ImageDef{.color = palette::yellow,
                   .shape = Shape::Circle,
                   .icon = Icon::Check,
                   .iconColor = palette::ink,
                   .iconSize = 0.62f,
                   .raycastTarget = false});
    rim->setActive(false);
    return rim;
}

ObjectPtr choiceButton(Scene& scene, const std::string& name, GameObject* parent, UiRectDef rect,
                       Component& target, const std::string& operation, int index) {
    auto o = panel(scene, name, parent, rect,
                   ImageDef{.color = palette::inkLight,
                            .radius = 16,
                            .outline = withAlpha(palette::white, 0.25f),
                            .outlineWidth = 2});
    // The index is 0-based while the callers number the object names from 1: the button ending in
    // 1 sends 0. The operation is plain text, so the compiler won't notice a name the target
    // lacks.
    o->add<Button>()->onClick.bind(target, operation, index);
    return o;
}

// The width of each of count buttons side by side in width, gap apart.
float share(float width, float gap, int count) {
    // Only count - 1 gaps lie between the buttons: a width of 384 with a gap of 12 and 3 buttons
    // gives (384 - 24) / 3 = 120. The result means nothing for a count of 0.
    return (width - static_cast<float>(count - 1) * gap) / static_cast<float>(count);
}

// The place of the i-th of a row of buttons w wide, gap apart.
UiRectDef slot(int i, float w, float gap, float height) {
    // Completes share: with w 120 and gap 12 the buttons start at 0, 132 and 264, and the last
    // ends at 384, the row's full width.
    return {.anchor = {0, 0},
            .pivot = {0, 0},
            .position = {static_cast<float>(i) * (w + gap), 0},
            .size = {w, height}};
}

}  // namespace

ObjectPtr section(Scene& scene, std::string name, GameObject* parent, UiRectDef rect,
                  const std::string& title, Icon icon) {
    auto box = panel(scene, name, parent, rect,
                     ImageDef{.color = withAlpha(palette::inkLight, 0.55f), .radius = 18});
    panel(scene, box->name() + "Icon", box.get(),
          {.anchor = {0, 0}, .pivot = {0, 0}, .position = {16, 12}, .size = {28, 28}},
          ImageDef{.shape = Shape::None,
                   .icon = icon,
                   .iconColor = palette::yellow,
                   .iconSize = 1.0f,
                   .raycastTarget = false});
    // Starts right of the icon, which ends at 44, and stops 16 short of the box's right edge: a
    // box 400 wide gives 330, ending at 384. Its bottom is at 8 + 36 = 44, above kSectionTop.
    label(scene, box->name() + "Title", box.get(),
          {.anchor = {0, 0}, .pivot = {0, 0}, .position = {54, 8}, .size = {rect.size.x - 70, 36}},
          TextDef{.text = title, .size = 24, .align = Align::Left, .shadow = false});
    return box;
}

std::shared_ptr<Text> settingsNote(Scene& scene, std::string name, GameObject* parent,
                                   UiRectDef rect, std::string text, float size) {
    return label(scene, std::move(name), parent, rect,
                 TextDef{.text = std::move(text),
                         .size = size,
                         .color = withAlpha(palette::white, 0.75f),
                         .align = Align::Left,
                         .style = FontStyle::Regular,
                         .shadow = false,
                         .wrap = true});
}

std::shared_ptr<Slider> sliderRow(Scene& scene, GameObject* parent, glm::vec2 position, float width,
                                  const SliderRowDef& def, Component& target,
                                  std::string operation) {
    // The plain name is kept for the slider's own object below, so the row around it carries a
    // suffix.
    auto row = node(scene, def.name + "Row", parent,
                    {.anchor = {0, 0},
                     .pivot = {0, 0},
                     .position = position,
                     .size = {width, kSliderRowHeight}});
    label(scene, def.name + "Label", row.get(),
          {.anchor = {0, 0}, .pivot = {0, 0}, .size = {width * 0.72f, 30}},
          TextDef{.text = def.label,
                  .size = 20,
                  .color = withAlpha(palette::white, 0.9f),
                  .align = Align::Left,
                  .style = FontStyle::Regular,
                  .shadow = false});
    auto value = label(scene, def.name + "Value", row.get(),
                       {.anchor = {1, 0}, .pivot = {1, 0}, .size = {width * 0.28f, 30}},
                       TextDef{.text = "",
                               .size = 22,
                               .color = palette::yellow,
                               .align = Align::Right,
                               .shadow = false});
    // Begins under the 30 tall label line and ends at 36 + 36 = 72, inside kSliderRowHeight.
    auto handle =
        node(scene, def.name, row.get(),
             {.anchor = {0, 0}, .pivot = {0, 0}, .position = {0, 36}, .size = {width, 36}});
    auto slider = handle->add<Slider>(SliderDef{.min = def.range.min,
                                                .max = def.range.max,
                                                .value = def.value,
                                                .track = rgb(0x111830),
                                                .fill = def.fill});
    slider->onValueChanged.bind(target, std::move(operation));
    // Sits on the text's own object because SliderValueLabel looks for its Text there. It follows
    // the slider by itself, so the target's operation need not update the number.
    value->gameObject().add<SliderValueLabel>(slider, def.format);
    return slider;
}

selection::Highlights choiceRow(Scene& scene, const std::string& name, GameObject* parent,
                                UiRectDef rect, const std::array<Choice, 3>& choices,
                                Component& target, const std::string& operation,
                                const std::string& glowName) {
    auto row = node(scene, name, parent, rect);
    constexpr float gap = 12.0f;
    // Computed from rect.size, so the rect needs a real size; one that only stretches, with a size
    // of 0, would give a negative width.
    const float w = share(rect.size.x, gap, 3);
    selection::Highlights glows;
    for (int i = 0; i < 3; ++i) {
        const auto& c = choices[static_cast<std::size_t>(i)];
        auto button = choiceButton(scene, name + std::to_string(i + 1), row.get(),
                                   slot(i, w, gap, rect.size.y), target, operation, i);
        const bool detail = !c.detail.empty();
        // Margins run left, top, right, bottom. At a height of 100, a choice with a detail has its
        // label from 4 to 58 and the detail from 50 to 94; without one the label fills the button
        // up to a margin of 4.
        label(scene, button->name() + "Label", button.get(),
              {.stretch = true, .margins = {4, 4, 4, detail ? rect.size.y * 0.42f : 4}},
              TextDef{.text = c.label, .size = 22, .shadow = false});
        if (detail)
            label(scene, button->name() + "Detail", button.get(),
                  {.stretch = true, .margins = {4, rect.size.y * 0.5f, 4, 6}},
                  TextDef{.text = c.detail,
                          .size = 16,
                          .color = withAlpha(palette::white, 0.75f),
                          .style = FontStyle::Regular,
                          .shadow = false});
        // Stored under the same index the button sends, so a handler can pick the highlight by the
        // number it receives.
        glows[static_cast<std::size_t>(i)] =
            glow(scene, glowName + std::to_string(i + 1), button.get());
    }
    return glows;
}

// The buttons keep no on or off state: the operation learns only which one was pressed, so the
// target must know the current state itself.
std::vector<ObjectPtr> toggleRow(Scene& scene, const std::string& name, GameObject* parent,
                                 UiRectDef rect, const std::vector<std::string>& labels,
                                 Component& target, const std::string& operation,
                                 const std::string& glowName) {
    auto row = node(scene, name, parent, rect);
    constexpr float gap = 10.0f;
    const int count = static_cast<int>(labels.size());
    // With an empty list the loop never runs, so this width goes unused and the result is empty.
    const float w = share(rect.size.x, gap, count);
    std::vector<ObjectPtr> glows;
    for (int i = 0; i < count; ++i) {
        auto button = choiceButton(scene, name + std::to_string(i + 1), row.get(),
                                   slot(i, w, gap, rect.size.y), target, operation, i);
        label(scene, button->name() + "Label", button.get(),
              {.stretch = true, .margins = {4, 4, 4, 4}},
              TextDef{.text = labels[static_cast<std::size_t>(i)], .size = 17, .shadow = false});
        // Pushed in label order, so position i in the result belongs to the switch that sends i.
        glows.push_back(glow(scene, glowName + std::to_string(i + 1), button.get()));
    }
    return glows;
}

selection::Highlights controlModeRow(Scene& scene, GameObject* parent, UiRectDef rect,
                                     Component& target) {
    // The order is shared by three things: this name, the picture made with the same i and the
    // number SetControls receives. Reordering the names alone would mislabel the modes.
    static const char* const kNames[] = {"ARROWS", "WHEEL", "TILT"};
    auto row = node(scene, "controlModes", parent, rect);
    constexpr float gap = 12.0f;
    const float w = share(rect.size.x, gap, 3);
    selection::Highlights glows;
    for (int i = 0; i < 3; ++i) {
        auto button = choiceButton(scene, "controlMode" + std::to_string(i + 1), row.get(),
                                   slot(i, w, gap, rect.size.y), target, "SetControls", i);
        // Leaves 32 free at the bottom for the name, which is 30 tall and raised 4 from the edge.
        node(scene, button->name() + "Picture", button.get(),
             {.stretch = true, .margins = {6, 6, 6, 32}})
            ->add<ControlModePicture>(i);
        label(scene, button->name() + "Label", button.get(),
              {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -4}, .size = {w, 30}},
              TextDef{.text = kNames[i], .size = 19, .shadow = false});
        glows[static_cast<std::size_t>(i)] =
            glow(scene, "controlsGlow" + std::to_string(i + 1), button.get());
    }
    return glows;
}

}  // namespace game::kit
