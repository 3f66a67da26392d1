/*
 * Sets engine torque and top speed on the game manager's vehicle while an object tagged Player
 * stays in the trigger, and sets them back on exit. Both handlers use one helper, which does
 * nothing without a vehicle or its controller.
 */
#include "game/play/SpeedIncrease.h"

#include "game/play/GameManager.h"
#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

namespace {
void tune(float torque, float speed) {
    if (!GameManager::instance.alive() || !GameManager::instance->vehicle) return;
    if (auto* car = GameManager::instance->vehicle->get<platform::vehicle::VehicleController>()) {
        car->engineTorque = torque;
        car->maxSpeed = speed;
    }
}
}  // namespace

void SpeedIncrease::onTriggerStay(const platform::Contact& contact) {
    if (contact.other.hasTag(tags::Player)) tune(kBoostTorque, kBoostSpeed);
}

void SpeedIncrease::onTriggerExit(const platform::Contact& contact) {
    // Leaving writes fixed numbers, not the values the car had on entry.
    if (contact.other.hasTag(tags::Player)) tune(kNormalTorque, kNormalSpeed);
}

}  // namespace game
