/*
 * Runs the garage screen. Button operations change activeObjectIdx, the stored coins and
 * ownership, or the open panels, and onUpdate() rebuilds the coin text, browse buttons and lock
 * display from that state every frame, so the operations need not refresh them. Ownership and
 * coins live in the preferences rather than in this object. Play() relies on isLocked, which
 * SetLocks() last set for the shown vehicle.
 */
#include "game/menus/VehicleSelection.h"

#include "game/menus/Screens.h"
#include "game/monetisation/AdsLoader.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/PunchScale.h"

namespace game {

using namespace platform;

namespace {

constexpr std::string_view kWho = "VehicleSelection";

void show(const std::shared_ptr<GameObject>& o, bool visible) {
    if (o) o->setActive(visible);
}

// The element of a per-vehicle list, or null outside it.
std::shared_ptr<GameObject> at(const std::vector<std::shared_ptr<GameObject>>& list, int index) {
    // The per-vehicle lists are separate and may differ in length, so the index is checked against
    // the list at hand; show() then ignores the null.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

VehicleSelection::VehicleSelection() {
    operation("LeftFun", [this] { LeftFun(); });
    operation("RightFun", [this] { RightFun(); });
    operation("UnlockVehicle", [this] { UnlockVehicle(); });
    operation("OKFun", [this] { OKFun(); });
    operation("Play", [this] { Play(); });
    operation("BackButton", [this] { BackButton(); });
    operation("OnFreeCashPanel", [this] { OnFreeCashPanel(); });
    operation("OnFreeCashBack", [this] { OnFreeCashBack(); });
    operation("OnWatchVideo", [this] { OnWatchVideo(); });
}

bool VehicleSelection::ownedVehicle(int index) const {
    // An index without an ownership key yields an empty key and counts as not owned, without a
    // read from the store.
    const std::string_view key = keys::vehicleOwned(index);
    return !key.empty() && prefs(engine()).getInt(key, 0) != 0;
}

void VehicleSelection::onCreate() {
    // The panel is handed over here because freeCashPanel is still null when offer_ is constructed
    // along with this object.
    offer_.panel = freeCashPanel;
    // Returns game time to normal speed, whatever scale was set before the garage opened.
    engine().setTimeScale(1.0f);
    screens::keepAwake(engine(), kWho);
}

void VehicleSelection::onActivate() {
    screens::applyVolumes(engine(), Sound.get(), Music.get());
}

void VehicleSelection::onStart() {
    instance.set(self(this));
    // Vehicle 0 is marked owned at every start, so the player has at least one vehicle that Play()
    // accepts.
    prefs(engine()).setInt(keys::vehicleOwned(0), 1);
}

void VehicleSelection::onUpdate() {
    if (totalEarningTxt)
        totalEarningTxt->setText(Coins::text(Coins::balance(prefs(engine()), kWho, coinsWarned_)));
    // With nine vehicles the range is 0 to 8.
    SetLeftRightButtons(activeObjectIdx, 0, count() - 1);
    // Reading ownership again each frame is what makes a purchase show up: UnlockVehicle() stores
    // the key and the next update switches the controls.
    SetLocks();
    if (!input().backPressed() || isInsuff) return;
    if (isFreeCash)
        OnFreeCashBack();
    else
        BackButton();
}

// For the range 0 to 8, index 0 leaves only the right button usable, 8 only the left, and 1 to 7
// both. browse() does not clamp the index, so disabling the buttons here is what stops the player
// at the ends.
void VehicleSelection::SetLeftRightButtons(int number, int min, int max) {
    if (!leftButton || !rightButton) return;
    if (number != min && number != max) {
        rightButton->setInteractable(true);
        leftButton->setInteractable(true);
    }
    if (number == min) {
        leftButton->setInteractable(false);
        rightButton->setInteractable(true);
    }
    if (number == max) {
        rightButton->setInteractable(false);
        leftButton->setInteractable(true);
    }
}

void VehicleSelection::SetLocks() {
    // Outside the list nothing is touched, and isLocked keeps its last value.
    if (activeObjectIdx < 0 || activeObjectIdx >= count()) return;
    const bool isOwned = ownedVehicle(activeObjectIdx);
    if (buyBtn) buyBtn->gameObject().setActive(!isOwned);
    isLocked = !isOwned;
    show(playButton, isOwned);
    show(vehicleLockImage, !isOwned);
    show(owned, isOwned);
    if (price) price->gameObject().setActive(!isOwned);
    // All tags are hidden before the current one is shown; otherwise the tag of the vehicle just
    // left would stay on screen.
    for (auto& tag : car_Price)
        show(tag, false);
    show(at(car_Price, activeObjectIdx), !isOwned);
}

void VehicleSelection::browse(int step) {
    activeObjectIdx += step;
    for (auto& panel : Spec)
        show(panel, false);
    for (auto& light : spotLight)
        show(light, false);
    show(at(Spec, activeObjectIdx), true);
    show(at(spotLight, activeObjectIdx), true);
    // The price list has its own length; for a vehicle beyond it the text stays as it was.
    if (price && activeObjectIdx >= 0 && activeObjectIdx < static_cast<int>(vehiclesPrices.size()))
        price->setText(Coins::text(vehiclesPrices[static_cast<std::size_t>(activeObjectIdx)]));
}

void VehicleSelection::LeftFun() {
    browse(-1);
}

void VehicleSelection::RightFun() {
    browse(+1);
}

void VehicleSelection::UnlockVehicle() {
    const int i = activeObjectIdx;
    // Covers the index into vehiclesPrices as well as the key: without a key the purchase could
    // not be recorded, so no coins are taken.
    if (i < 0 || i >= static_cast<int>(vehiclesPrices.size()) || keys::vehicleOwned(i).empty()) {
        log::error("{}: no vehicle {} to buy", kWho, i);
        return;
    }
    const int cost = vehiclesPrices[static_cast<std::size_t>(i)];
    const int balance = Coins::balance(prefs(engine()), kWho, coinsWarned_);
    // With 800 coins and a cost of 500, 300 is stored and the vehicle's key becomes 1. A balance
    // equal to the cost is enough and leaves 0.
    if (!ownedVehicle(i) && balance >= cost) {
        prefs(engine()).setInt(keys::TotalEarning, balance - cost);
        prefs(engine()).setInt(keys::vehicleOwned(i), 1);
        show(vehicleLockImage, false);
        log::info("{}: bought vehicle {} for {} coins", kWho, i, cost);
        return;
    }
    isInsuff = true;
    // The text is written only when coins are really missing: a cost of 500 with 350 held asks for
    // 150 more. The subtraction is done in long long so that it cannot overflow int.
    if (shortfall && cost > balance)
        shortfall->setText("You need " + Coins::text(static_cast<long long>(cost) - balance) +
                           " more to buy this one.");
    if (!insuficientCash) return;
    insuficientCash->setActive(true);
    if (insuficientCash->childCount() > 0)
        ui::PunchScale::punch(insuficientCash->child(0),
                              ui::PunchDef{.amount = {1.5f, 1.5f, 0.0f}});
}

void VehicleSelection::OKFun() {
    // Clearing the flag also lets onUpdate() answer the back key again.
    isInsuff = false;
    show(insuficientCash, false);
}

void VehicleSelection::Play() {
    if (isLocked) return;
    screens::placement(&AdsLoader::MainMenu_Ads, kWho);
    // The choice is stored before the load is requested, so it is in the preferences by the time
    // the next scene runs.
    prefs(engine()).setInt(keys::Vehicle, activeObjectIdx);
    screens::load(loading, scenes::LevelSelection, kWho);
}

void VehicleSelection::BackButton() {
    screens::load(loading, scenes::MainMenu, kWho);
}

void VehicleSelection::OnFreeCashPanel() {
    offer_.open();
}

void VehicleSelection::OnFreeCashBack() {
    offer_.close();
}

void VehicleSelection::OnWatchVideo() {
    offer_.watch(engine());
}

}  // namespace game
