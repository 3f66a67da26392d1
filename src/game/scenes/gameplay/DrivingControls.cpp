// The driving controls, hidden together when the level ends (UIManager's
// canvasControl): the vehicle package's on-screen controls, the park / drive /
// reverse lever with its P, D and R labels, and the hand that points at it until
// the player has touched it once.
#include "game/play/GearShifter.h"
#include "game/play/UIManager.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Scrollbar.h"
#include "platform/vehicle/DashboardControl.h"
#include "platform/vehicle/MobileControls.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

// Builds the lever as a three-step scrollbar and hands it to the DashboardControl on the same
// object. The caller adds the returned object to the control buttons.
kit::ObjectPtr gearShifter(Parts& parts, GameObject& controls) {
    Scene& scene = parts.scene;
    UIManager& hud = parts.hud;
    auto gear =
        kit::node(scene, "gearShifter", &controls,
                  {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-408, -40}, .size = {78, 230}});
    auto lever = gear->add<Scrollbar>(ScrollbarDef{.value = 0,
                                                   .steps = 3,
                                                   .vertical = true,
                                                   .handleSize = 0.3f,
                                                   .track = withAlpha(palette::ink, 0.85f),
                                                   .handle = palette::white});
    gear->add<vehicle::DashboardControl>(vehicle::DashboardControl::Kind::GearShifter, lever);
    gear->add<GearShifter>();
    const struct {
        const char* name;
        const char* letter;
        // Pairs each label with the UIManager member that will hold its object, so the loop can
        // fill all three through a pointer to member.
        UIManager::Object UIManager::*field;
    } labels[] = {{"p", "P", &UIManager::p}, {"d", "D", &UIManager::d}, {"r", "R", &UIManager::r}};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at 38, 115 and 192 down the 230 tall lever, the middle one exactly halfway.
        // The right-hand pivot puts each label's right edge 10 left of the lever.
        auto text = kit::label(scene, labels[i].name, gear.get(),
                               {.anchor = {0, 0},
                                .pivot = {1, 0.5f},
                                .position = {-10, 38.0f + static_cast<float>(i) * 77.0f},
                                .size = {50, 50}},
                               TextDef{.text = labels[i].letter, .size = 40});
        hud.*labels[i].field = text->gameObject().shared_from_this();
    }
    return gear;
}

}  // namespace

void buildDrivingControls(Parts& parts) {
    Scene& scene = parts.scene;
    UIManager& hud = parts.hud;
    // Parent of everything below, so the one CanvasGroup covers the on-screen controls, the lever
    // and the hand.
    auto controls = kit::node(scene, "canvasControl", parts.canvas.get(), {.stretch = true});
    hud.canvasControl = controls->add<CanvasGroup>();
    auto set = vehicle::MobileControls::build(scene, *controls)->get<vehicle::MobileControls>();
    // This assignment replaces the whole list, so the lever has to be appended after it.
    parts.controlButtons = {set->leftArrow, set->rightArrow, set->steeringWheel, set->brakePedal,
                            set->gasPedal};
    parts.controlButtons.push_back(gearShifter(parts, *controls));
    // Placed from the same corner as the lever: the lever spans 486 to 408 from the right edge and
    // its labels reach 546, so the hand at 568 stands 22 clear of them. Moving the lever means
    // moving the hand too.
    auto hand = kit::button(
        scene, "hand", controls.get(),
        {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-568, -175}, .size = {90, 90}},
        kit::ButtonStyle{
            .icon = Icon::Hand, .color = palette::yellow, .textColor = palette::ink, .round = true},
        hud, "OnHandGear");
    hud.hand = hand->gameObject().shared_from_this();
}

}  // namespace game::layouts::gameplay
