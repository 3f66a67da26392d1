/*
 * Turns the scrollbar's value into park, drive or reverse and applies it to the vehicle, the
 * labels and the reversing lights together. Input takes one path: the lever's value signal calls
 * gearChange, and the gear keys only set the lever's value. g remembers the position last applied,
 * so the vehicle and labels are touched only when the position changes.
 */
#include "game/play/GearShifter.h"

#include "game/play/GameManager.h"
#include "game/play/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DashboardControl.h"
#include "platform/vehicle/VehicleController.h"

#include <cmath>

namespace game {

using namespace platform;

namespace {

constexpr ui::Color kRed{1, 0, 0, 1};
constexpr ui::Color kGreen{0, 1, 0, 1};
constexpr ui::Color kWhite{1, 1, 1, 1};

void colour(const std::shared_ptr<GameObject>& label, ui::Color c) {
    if (!label) return;
    if (auto* text = label->get<ui::Text>()) text->setColor(c);
}

void paintLabels(UIManager* hud, ui::Color p, ui::Color d, ui::Color r) {
    if (!hud) return;
    colour(hud->p, p);
    colour(hud->d, d);
    colour(hud->r, r);
}

vehicle::VehicleController* levelVehicle() {
    if (!GameManager::instance.alive() || !GameManager::instance->vehicle) return nullptr;
    return GameManager::instance->vehicle->get<vehicle::VehicleController>();
}

}  // namespace

int GearShifter::positionOf(float value) {
    // Rounding up makes a value just above 0 drive already: 0.1 gives 0.2, then 1; 0.6 gives 1.2,
    // then 2.
    return static_cast<int>(std::ceil(2.0f * value));
}

bool GearShifter::onLever() const {
    auto* control = gameObject().get<vehicle::DashboardControl>();
    return control && control->kind == vehicle::DashboardControl::Kind::GearShifter &&
           control->scrollbar;
}

void GearShifter::onStart() {
    // This start step belongs to every dashboard control of the level.
    auto* control = gameObject().get<vehicle::DashboardControl>();
    if (onLever()) {
        // Held weakly because the bar's own signal stores the callback: a shared pointer in it
        // would make the bar keep itself alive.
        std::weak_ptr<ui::Scrollbar> weak = control->scrollbar;
        keep(control->scrollbar->onValueChanged.connect([this, weak] {
            if (auto bar = weak.lock()) gearChange(bar->value());
        }));
        // The gear keys move the lever, so keyboard and screen always agree.
        keep(vehicle::VehicleController::takeGearKeys(engine(), [weak](int gear) {
            // Each value lands on the matching position: 1.0 on 2, 0.5 on 1, 0.0 on 0.
            if (auto bar = weak.lock()) bar->setValue(gear == -1 ? 1.0f : gear == 0 ? 0.5f : 0.0f);
        }));
    }
    if (UIManager::instance.alive()) colour(UIManager::instance->p, kRed);
    // Matches g's starting 0: the car stays undrivable until gearChange applies drive or reverse.
    if (auto* car = levelVehicle()) car->drivable = false;
}

void GearShifter::gearChange(float value) {
    // Leaves before g changes, so a position refused here can still be applied by a later value
    // change.
    if (!vehicle::VehicleController::activePlayer.alive()) return;
    const int next = positionOf(value);
    // Dragging within one position, say from 0.6 to 0.9, ends here.
    if (next == g) return;
    g = next;
    vehicle::VehicleController& active = *vehicle::VehicleController::activePlayer;
    vehicle::VehicleController* car = levelVehicle();
    // The car's first child is switched as its reversing lights, so it has to stay first.
    GameObject* firstChild =
        car && car->gameObject().childCount() > 0 ? &car->gameObject().child(0) : nullptr;
    UIManager* hud = UIManager::instance.alive() ? UIManager::instance.get() : nullptr;
    // The hand points at the lever until the player has used it: out of park, it is done.
    if (g != 0 && hud && hud->hand && hud->hand->activeSelf()) hud->OnHandGear();
    switch (g) {
        case 2:
            active.requestGearChange(-1);
            active.neutral = false;
            if (car) car->drivable = true;
            paintLabels(hud, kWhite, kWhite, kGreen);
            if (firstChild) firstChild->setActive(true);
            break;
        case 1:
            active.requestGearChange(0);
            active.neutral = false;
            if (car) car->drivable = true;
            paintLabels(hud, kWhite, kGreen, kWhite);
            if (firstChild) firstChild->setActive(false);
            break;
        default:
            // Park requests no gear: it sets neutral, which drive and reverse clear again.
            active.neutral = true;
            if (car) car->drivable = false;
            paintLabels(hud, kRed, kWhite, kWhite);
            // The reversing lights agree with the lever: off in park too.
            if (firstChild) firstChild->setActive(false);
            break;
    }
}

}  // namespace game
