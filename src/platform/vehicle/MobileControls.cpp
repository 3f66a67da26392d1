/*
 * Builds the on-screen driving controls and answers what the player holds on them. The build
 * creates each control under one holder, and showCurrentMode then activates the steering that fits
 * the current settings, at build time and again on each update. The queries read the live Button
 * and SteeringWheel components, and they report nothing for a control that is hidden, dead or
 * barred by a canvas group.
 */
#include "platform/vehicle/MobileControls.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/VehicleController.h"

namespace platform::vehicle {
namespace {

using namespace platform::ui;

// The hierarchy check covers both visibility and the canvas groups above, so a null, dead, hidden
// or locked control is treated alike.
bool usable(const std::shared_ptr<GameObject>& object) {
    return object && object->alive() && UiSystem::interactableInHierarchy(*object);
}

void show(const std::shared_ptr<GameObject>& object, bool visible) {
    if (object && object->alive()) object->setActive(visible);
}

// A big control with the game's button look: a bright fill and a white rim.
std::shared_ptr<GameObject> control(Scene& scene, const char* name, GameObject& parent,
                                    UiRectDef rect, Shape shape, Color color, Icon icon) {
    auto o = scene.create(name, &parent);
    o->add<UiRect>(rect);
    o->add<Image>(ImageDef{.color = color,
                           .shape = shape,
                           .radius = 26.0f,
                           .outline = withAlpha(palette::white, 0.85f),
                           .outlineWidth = 3.0f,
                           .icon = icon,
                           .iconColor = palette::white,
                           .iconSize = 0.55f});
    o->add<Button>();
    return o;
}

}  // namespace

std::shared_ptr<GameObject> MobileControls::build(Scene& scene, GameObject& uiParent) {
    std::shared_ptr<GameObject> holder;
    scene.build([&](Scene& s) {
        holder = s.create("mobileControls", &uiParent);
        holder->add<UiRect>(UiRectDef{.stretch = true});
        auto set = holder->add<MobileControls>();

        // Anchor and pivot are the same corner, and y grows downwards, so a negative y offset
        // lifts a control off the bottom edge. The left arrow covers x 40 to 190 and the right one
        // starts at 230, which leaves a gap of 40 units.
        constexpr glm::vec2 bottomLeft{0.0f, 1.0f};
        constexpr glm::vec2 bottomRight{1.0f, 1.0f};
        set->leftArrow = control(
            s, "leftArrow", *holder,
            {.anchor = bottomLeft, .pivot = bottomLeft, .position = {40, -40}, .size = {150, 150}},
            Shape::Circle, palette::blue, Icon::ArrowLeft);
        set->rightArrow = control(
            s, "rightArrow", *holder,
            {.anchor = bottomLeft, .pivot = bottomLeft, .position = {230, -40}, .size = {150, 150}},
            Shape::Circle, palette::blue, Icon::ArrowRight);

        // The wheel takes up the same corner as the arrows; they don't collide because
        // showCurrentMode never shows both.
        set->steeringWheel = s.create("steeringWheel", holder.get());
        set->steeringWheel->add<UiRect>(UiRectDef{
            .anchor = bottomLeft, .pivot = bottomLeft, .position = {40, -30}, .size = {300, 300}});
        set->steeringWheel->add<SteeringWheel>();

        // Offsets count from the right edge: the gas pedal spans -180 to -40 and the brake ends at
        // -222, so 42 units lie between them.
        set->brakePedal = control(s, "brakePedal", *holder,
                                  {.anchor = bottomRight,
                                   .pivot = bottomRight,
                                   .position = {-222, -40},
                                   .size = {140, 170}},
                                  Shape::Rounded, palette::red, Icon::Brake);
        set->gasPedal = control(s, "gasPedal", *holder,
                                {.anchor = bottomRight,
                                 .pivot = bottomRight,
                                 .position = {-40, -40},
                                 .size = {140, 240}},
                                Shape::Rounded, palette::green, Icon::Gas);
        // Done once here so the set already matches the mode before its first update.
        set->showCurrentMode();
    });
    return holder;
}

// Read every physics step: the cheap question (is a pointer on it?) goes first, the walk
// up the hierarchy only when one is.
bool MobileControls::held(const std::shared_ptr<GameObject>& object, FoundButton& found) const {
    if (!object || !object->alive()) return false;
    // The lookup is repeated when the public field now points to another object, or when the
    // cached button is missing or has died. Otherwise the stored button is reused.
    if (found.object != object || !found.button || !found.button->alive()) {
        found.object = object;
        found.button = object->getShared<Button>();
    }
    const Button* button = found.button.get();
    return button && button->enabled() && button->held() && usable(object);
}

bool MobileControls::leftHeld() const {
    return held(leftArrow, buttons_[0]);
}
bool MobileControls::rightHeld() const {
    return held(rightArrow, buttons_[1]);
}
bool MobileControls::gasHeld() const {
    return held(gasPedal, buttons_[2]);
}
bool MobileControls::brakeHeld() const {
    return held(brakePedal, buttons_[3]);
}

// Looks the component up on each call, unlike the buttons. A hidden wheel gives 0 whatever steer
// it last had, so switching modes can't leave the car turning.
float MobileControls::wheelSteer() const {
    if (!usable(steeringWheel)) return 0.0f;
    const auto* wheel = steeringWheel->get<SteeringWheel>();
    return wheel && wheel->enabled() ? wheel->steer() : 0.0f;
}

void MobileControls::onCreate() {
    instance.set(self(this));
}

void MobileControls::onUpdate() {
    showCurrentMode();
}

void MobileControls::showCurrentMode() {
    // Only the pointer is cached; the mode is read through it each time, so a changed setting
    // shows up at the next update.
    if (!settings_) settings_ = &VehicleController::settings(engine());
    const MobileControlMode mode = settings_->mode;
    // The pedals are left out on purpose of the mode: nothing here hides them. A mode matching
    // none of these lines hides all the steering.
    show(leftArrow, mode == MobileControlMode::Buttons);
    show(rightArrow, mode == MobileControlMode::Buttons);
    show(steeringWheel, mode == MobileControlMode::SteeringWheel);
}

}  // namespace platform::vehicle
