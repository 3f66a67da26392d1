// The one-time explanations: reverse parking (level 3, until "Hint" is 1) and the
// moving hurdles (after the first hurdle touched, until "hurdleHint" is 1).
#include "game/play/GameManager.h"
#include "game/play/UIManager.h"
#include "game/scenes/PanelToggle.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/core/GameObject.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

// The dialog is created hidden and its root goes into the record. GOT IT has two listeners: the
// manager's "OnHint", given at creation, and the toggle's "Hide", bound afterwards.
void reverseParkingHint(Parts& parts, GameManager& manager) {
    const Dialog hint =
        dialog(parts, "mediumHint", {640, 330}, palette::yellow, "REVERSE PARKING",
               "Shift the lever to R and back into the bay: the lines behind the car show where "
               "it goes. Hold Tab to see the whole lot from above.");
    parts.hud.mediumHint = hint.root;
    auto toggle = hint.root->add<PanelToggle>();
    // The toggle sits on the dim and also targets it, so the card, a child of the dim, disappears
    // with it.
    toggle->target = hint.root;
    auto gotIt = kit::button(
        parts.scene, "hintClose", hint.card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {240, 76}},
        kit::ButtonStyle{.label = "GOT IT", .color = palette::green}, manager, "OnHint");
    gotIt->onClick.bind(*toggle, "Hide");
}

// Unlike the other hint, this one gets no PanelToggle: its single button goes to the record's
// "Hurdle" operation. The button hangs from the card's bottom edge: with a height of 360, an
// offset of -24 and a size of 76 it covers 260 to 336.
void hurdleExplanation(Parts& parts) {
    const Dialog hurdle = dialog(
        parts, "hurdleHInt", {680, 360}, palette::orange, "MOVING HURDLES",
        "Hurdles move on their own. Touch one and the level is over at once: wait for your gap.");
    kit::button(
        parts.scene, "hurdleOk", hurdle.card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {280, 76}},
        kit::ButtonStyle{.label = "TRY AGAIN", .icon = Icon::Restart, .color = palette::orange},
        parts.hud, "Hurdle");
    parts.hud.hurdleHInt = hurdle.root;
}

}  // namespace

void buildHintPanels(Parts& parts, GameManager& manager) {
    reverseParkingHint(parts, manager);
    hurdleExplanation(parts);
}

}  // namespace game::layouts::gameplay
