/*
 * Sizes the chase camera from the vehicle's meshes and referees the level from physics contacts.
 * The contact handlers write their findings (bay fill, collision count, isComp, isFail) to the
 * shared UIManager, and those values decide what later contacts may still do. An ending comes in
 * stages: the handler shows the panel and hides the controls at once, then a delayed call raises
 * the final flag. Success takes OnComplete after 3 s; failure takes OnFailed after 2 s and EndGame
 * 1 s later.
 */
#include "game/play/CameraConfig.h"

#include "game/play/GameManager.h"
#include "game/play/ParkingBay.h"
#include "game/play/UIManager.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "game/state/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <optional>

namespace game {

using namespace platform;

// The delayed calls below use these same names with invoke and cancelInvoke, so a renamed
// operation has to change in both places.
CameraConfig::CameraConfig() {
    operation("UnParent", [this] { UnParent(); });
    operation("OnComplete", [this] { OnComplete(); });
    operation("OnFailed", [this] { OnFailed(); });
    operation("EndGame", [this] { EndGame(); });
}

void CameraConfig::onActivate() {
    if (automatic) sizeCamera();
}

// World boxes are aligned to the axes and grow when the vehicle stands at an angle, so it is
// measured unrotated and then turned back. An extent of 2 gives a distance of 5.5 and a height of
// 1.2; below about 1.67 the height stays at 1. Only this component's fields change;
// SetCameraSettings passes them on to the camera.
void CameraConfig::sizeCamera() {
    Transform& t = transform();
    const glm::quat remembered = t.rotation();
    t.setRotation(glm::identity<glm::quat>());
    const float extent = MaxBoundsExtent(t);
    distance = extent * 2.75f;
    height = std::max(extent * 0.6f, 1.0f);
    t.setRotation(remembered);
}

float CameraConfig::MaxBoundsExtent(Transform& root) {
    std::optional<render::Aabb> bounds;
    for (auto* r : root.gameObject().getAllInChildren<render::MeshRenderer>(false)) {
        if (r->kind() != render::RendererKind::Mesh) continue;
        const render::Aabb b = r->worldBounds();
        // The first box is taken as it is. Uniting it with an empty box at the origin would
        // stretch the result for a vehicle standing elsewhere.
        bounds = bounds ? render::unite(*bounds, b) : b;
    }
    if (!bounds) return 0.0f;
    const glm::vec3 half = bounds->halfExtents();
    return std::max({half.x, half.y, half.z});
}

void CameraConfig::SetCameraSettings() {
    if (!vehicle::PlayerCamera::active.alive()) return;
    vehicle::PlayerCamera::active->distance = distance;
    vehicle::PlayerCamera::active->height = height;
}

void CameraConfig::hideControls() {
    if (!UIManager::instance.alive() || !UIManager::instance->canvasControl) return;
    auto& group = *UIManager::instance->canvasControl;
    group.alpha = 0.0f;
    group.blocksRaycasts = false;
    group.interactable = false;
}

void CameraConfig::paint(GameObject* object, int look) {
    // OnMaterialChange passes whatever temp holds, which is null until something has been hit.
    if (!object) return;
    for (auto* r : object->getAllInChildren<render::MeshRenderer>(true))
        r->setMaterial(material[static_cast<std::size_t>(look)]);
}

void CameraConfig::freeze() {
    if (auto* body = gameObject().get<physics::Rigidbody>()) body->setKinematic(true);
}

void CameraConfig::onTriggerEnter(const Contact& contact) {
    if (!contact.other.hasTag(tags::Rotate)) return;
    if (auto* animator = contact.other.get<render::Animator>()) animator->setEnabled(true);
    transform().setParent(&contact.other.transform(), true);
    // The upper limit of the ride. Leaving the disc sooner calls UnParent from onTriggerExit,
    // which cancels this call.
    invoke("UnParent", 4.0f);
}

void CameraConfig::onTriggerStay(const Contact& contact) {
    if (!contact.other.hasTag(tags::FinishPoint) || !UIManager::instance.alive()) return;
    UIManager& hud = *UIManager::instance;
    if (hud.isFail) return;
    // The zone is the whole painted bay: over its lines the car is not in yet (or
    // not any more), and that resets the fill as leaving does.
    const auto bay = ParkingBay::of(contact.other);
    const auto* car = gameObject().get<vehicle::VehicleController>();
    const auto footprint = car ? ParkingBay::footprintOf(*car) : std::nullopt;
    // The lines are judged only when both the bay and the car's footprint are known; otherwise
    // touching the trigger is enough to fill.
    if (bay && footprint && !bay->contains(*footprint)) {
        leaveBay(hud);
        return;
    }
    // A fill of zero marks the start of a stay; once time has been added, the line is not logged
    // again until a reset.
    if (hud.parkiFill && hud.parkiFill->fillAmount() == 0.0f)
        log::info("Referee: in the parking spot at {:.2f} s", time().time);
    if (hud.parkingImg) hud.parkingImg->setActive(true);
    // Progress is kept in the fill image itself, so without one parking cannot complete.
    if (!hud.parkiFill) return;
    hud.parkiFill->setFillAmount(hud.parkiFill->fillAmount() + kParkingFillRate * time().deltaTime);
    if (hud.parkiFill->fillAmount() < 1.0f) return;
    // From here on barrier contacts no longer count or fail the level, although isComplete follows
    // only 3 s later.
    hud.isComp = true;
    if (bay && footprint) {
        hud.parkOffset = bay->offsetCm(*footprint);
        hud.parkAngle = bay->angleDegrees(*footprint);
    }
    log::info("Referee: parked at {:.2f} s ({:.0f} cm off the middle, {:.1f} degrees)", time().time,
              hud.parkOffset, hud.parkAngle);
    // With the bay's collider off, the fill zeroed below does not start again and complete the
    // level a second time.
    if (contact.otherCollider) contact.otherCollider->setEnabled(false);
    if (hud.parkingImg) hud.parkingImg->setActive(false);
    hud.parkiFill->setFillAmount(0.0f);
    hideControls();
    freeze();
    if (hud.missionComplete) hud.missionComplete->setActive(true);
    invoke("OnComplete", 3.0f);
}

void CameraConfig::onTriggerExit(const Contact& contact) {
    // A turntable carries the car only while it is on the disc.
    if (contact.other.hasTag(tags::Rotate) && transform().parent() == &contact.other.transform())
        UnParent();
    if (!contact.other.hasTag(tags::FinishPoint) || !UIManager::instance.alive()) return;
    UIManager& hud = *UIManager::instance;
    // After a failure the HUD stays as the failing contact left it.
    if (hud.isFail) return;
    leaveBay(hud);
}

void CameraConfig::leaveBay(UIManager& hud) {
    // Parking time does not add up over separate visits.
    if (hud.parkingImg) hud.parkingImg->setActive(false);
    if (hud.parkiFill) hud.parkiFill->setFillAmount(0.0f);
}

void CameraConfig::onCollisionEnter(const Contact& contact) {
    if (!UIManager::instance.alive()) return;
    UIManager& hud = *UIManager::instance;
    GameObject& other = contact.other;

    if (other.hasTag(tags::Barrier)) {
        if (!hud.isComp) {
            if (hud.warning) hud.warning->gameObject().setActive(true);
            // The count stops at the contact that failed the level: the car coasting on
            // into the barriers must not show "2 / 1" and a result of more than it took.
            if (!hud.isWait && !hud.isFail) {
                // isWait makes one scrape count once: further contacts still repaint the barrier
                // but add nothing until OnMaterialChange clears the flag, after five waits of 0.2
                // s.
                ++hud.downCollision;
                log::info("Referee: barrier contact {} at {:.2f} s", hud.downCollision,
                          time().time);
                hud.isCollision = false;
                hud.isWait = true;
            }
            paint(&other, 1);
            // Shared ownership keeps the struck object alive for the repaints that follow over the
            // next second.
            temp = other.shared_from_this();
            const auto allowance =
                GameManager::allowanceFor(prefs(engine()).getInt(keys::Expert, 0));
            // At or past the limit: a harder expertise picked in the pause menu after
            // more contacts than it allows fails at the next one, not never.
            if (allowance && !hud.isFail && hud.downCollision >= *allowance) {
                // Blocks parking, further counting and a second failure by barrier from this
                // contact on.
                hud.isFail = true;
                prefs(engine()).setText(keys::CrashCause, keys::CrashCollisions);
                hideControls();
                if (hud.missionFail) hud.missionFail->setActive(true);
                if (hud.parkingImg) hud.parkingImg->setActive(false);
                invoke("OnFailed", 2.0f);
            }
        }
        startRoutine(OnMaterialChange());
    }

    if (other.hasTag(tags::Hurdle)) {
        // Until the stored hint flag is set, a hurdle contact only explains itself and stops game
        // time, and the level goes on. The flag is only read here, not written.
        if (prefs(engine()).getInt(keys::HurdleHint, 0) == 0) {
            if (hud.hurdleHInt) hud.hurdleHInt->setActive(true);
            engine().setTimeScale(0.0f);
            return;
        }
        log::info("Referee: hurdle contact at {:.2f} s", time().time);
        prefs(engine()).setText(keys::CrashCause, keys::CrashHurdle);
        // A kinematic body no longer answers to forces, so the car stops where it hit.
        freeze();
        if (auto* animator = other.get<render::Animator>()) animator->setEnabled(false);
        if (hud.missionFail) hud.missionFail->setActive(true);
        paint(&other, 1);
        temp = other.shared_from_this();
        hideControls();
        startRoutine(OnMaterialChange());
        invoke("OnFailed", 2.0f);
    }
}

void CameraConfig::UnParent() {
    // When the car leaves the disc early, the 4 s call is still pending; left alone, it could cut
    // short a ride on the next disc.
    cancelInvoke("UnParent");
    transform().setParent(nullptr, true);
}

void CameraConfig::OnComplete() {
    cancelInvoke("OnComplete");
    log::info("Referee: isComplete at {:.2f} s", time().time);
    if (UIManager::instance.alive()) UIManager::instance->isComplete = true;
}

void CameraConfig::OnFailed() {
    cancelInvoke("OnFailed");
    if (UIManager::instance.alive() && UIManager::instance->missionFail)
        UIManager::instance->missionFail->setActive(true);
    invoke("EndGame", 1.0f);
}

void CameraConfig::EndGame() {
    cancelInvoke("EndGame");
    log::info("Referee: isFailed at {:.2f} s", time().time);
    if (UIManager::instance.alive()) UIManager::instance->isFailed = true;
}

Routine<> CameraConfig::OnMaterialChange() {
    // On real time: the flash runs on while the game is paused.
    for (int step = 1; step <= 5; ++step) {
        co_await WaitRealSeconds{0.2f};
        // Steps 1 to 5 paint normal, hit, normal, hit, normal, so the flash ends on the normal
        // look.
        paint(temp.get(), step % 2 == 0 ? 1 : 0);
    }
    if (UIManager::instance.alive()) {
        if (UIManager::instance->warning)
            UIManager::instance->warning->gameObject().setActive(false);
        // Lets the next barrier contact count again.
        UIManager::instance->isWait = false;
    }
}

}  // namespace game
