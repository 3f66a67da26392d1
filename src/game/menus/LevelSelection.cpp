/*
 * Turns the stored progress into button states and the player's pick into the stored level to
 * play. onCreate reads and bounds the highest unlocked level, opens the buttons and selects the
 * last one; onStart then takes that level as the current choice. LoadLevel moves the selection,
 * and LoadPlay stores it before loading the game scene. Everything that touches a button goes
 * through button() and marker(), which return null for what the layout lacks.
 */
#include "game/menus/LevelSelection.h"

#include "game/menus/BubbleFast.h"
#include "game/menus/Screens.h"
#include "game/menus/VehicleSelection.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace game {

using namespace platform;

namespace {
constexpr std::string_view kWho = "LevelSelection";
}

LevelSelection::LevelSelection() {
    operation("LoadLevel", [this](int n) { LoadLevel(n); });
    operation("LoadPlay", [this] { LoadPlay(); });
    operation("BackButton", [this] { BackButton(); });
    operation("OnHand", [this] { OnHand(); });
    operation("OnFreeCashPanel", [this] { OnFreeCashPanel(); });
    operation("OnFreeCashBack", [this] { OnFreeCashBack(); });
    operation("OnWatchVideo", [this] { OnWatchVideo(); });
}

// Levels count from 1 and the vector from 0, so level 1 is element 0. Levels outside the vector
// give null, and so does an empty slot; callers must test for it.
ui::Button* LevelSelection::button(int level) const {
    if (level < 1 || level > static_cast<int>(levelsHolder.size())) return nullptr;
    return levelsHolder[static_cast<std::size_t>(level - 1)].get();
}

// The enum's value is the child's index, so reordering the button's children in the layout would
// switch the wrong images.
GameObject* LevelSelection::marker(int level, Marker m) const {
    ui::Button* b = button(level);
    if (!b || b->gameObject().childCount() <= static_cast<std::size_t>(m)) return nullptr;
    return &b->gameObject().child(static_cast<std::size_t>(m));
}

bool LevelSelection::pulsing(int level) const {
    ui::Button* b = button(level);
    const auto* pulse = b ? b->gameObject().get<BubbleFast>() : nullptr;
    return pulse && pulse->pulsing();
}

void LevelSelection::onCreate() {
    // offer_ is built with the object, before the layout has filled freeCashPanel, so the panel is
    // handed over here.
    offer_.panel = freeCashPanel;
    screens::keepAwake(engine(), kWho);
    instance.set(self(this));
    auto& store = prefs(engine());
    // A first run has no progress stored; 0 is written back as 1 so that level 1 is open.
    if (store.getInt(keys::UnlockedLevel, 0) == 0) store.setInt(keys::UnlockedLevel, 1);
    const int stored = store.getInt(keys::UnlockedLevel, 0);
    // At least 1 even without buttons, because clamp needs its lower bound not to exceed the upper
    // one.
    const int last = std::max(1, static_cast<int>(levelsHolder.size()));
    // Only this screen's copy is bounded: with 30 buttons a stored 31 opens 30 levels and is
    // logged, while the preference keeps 31.
    unlockLevelNum = std::clamp(stored, 1, last);
    if (unlockLevelNum != stored)
        log::error("{}: \"UnlockedLevel\" is {}, outside 1..{}; opening the levels up to {}", kWho,
                   stored, last, unlockLevelNum);
    unlockLevels(unlockLevelNum);
    if (hand) hand->setActive(store.getInt(keys::Hand, 0) != 1);
}

void LevelSelection::onActivate() {
    screens::applyVolumes(engine(), Sound.get(), Music.get());
}

void LevelSelection::onStart() {
    engine().setTimeScale(1.0f);
    // No select() is needed here, since unlockLevels has already highlighted this level in
    // onCreate.
    levelNumber = unlockLevelNum;
    showSelected();
}

void LevelSelection::unlockLevels(int num) {
    for (int n = 1; n <= num; ++n) {
        if (ui::Button* b = button(n)) b->setInteractable(true);
        if (auto* lock = marker(n, Lock)) lock->setActive(false);
        if (auto* open = marker(n, Open)) open->setActive(true);
    }
    select(num, true);
    // Must follow the first loop, which turns on every open marker up to num. With U = 3, levels 1
    // and 2 swap theirs for the completed marker, and 3 keeps its own.
    for (int n = 1; n < unlockLevelNum; ++n) {
        if (auto* open = marker(n, Open)) open->setActive(false);
        if (auto* done = marker(n, Completed)) done->setActive(true);
    }
}

// Highlight and pulse switch together. Either may be missing from a button, and the other still
// follows.
void LevelSelection::select(int level, bool on) {
    if (auto* highlight = marker(level, Highlight)) highlight->setActive(on);
    ui::Button* b = button(level);
    if (auto* pulse = b ? b->gameObject().get<BubbleFast>() : nullptr) pulse->setEnabled(on);
}

void LevelSelection::showSelected() {
    if (!selectedLevel) return;
    std::string title = "LEVEL " + std::to_string(levelNumber);
    // A level without a name in the content gets the plain "LEVEL n".
    if (levelNumber >= 1 && levelNumber <= static_cast<int>(levelNames.size()))
        title += "  ·  " + levelNames[static_cast<std::size_t>(levelNumber - 1)];
    selectedLevel->setText(title);
}

void LevelSelection::LoadLevel(int levelNum) {
    // Checked before anything changes, so a wrong number leaves the present selection as it was.
    if (!button(levelNum)) {
        log::error("{}: no level button {}", kWho, levelNum);
        return;
    }
    // Clears every unlocked button instead of remembering the last choice, so just one is left
    // highlighted and pulsing.
    for (int n = 1; n <= unlockLevelNum; ++n)
        select(n, false);
    select(levelNum, true);
    levelNumber = levelNum;
    showSelected();
}

void LevelSelection::LoadPlay() {
    // Only an unlocked level is written; otherwise the stored choice stays.
    if (levelNumber >= 1 && levelNumber <= unlockLevelNum)
        prefs(engine()).setInt(keys::Level, levelNumber);
    // The hand says "pick a level, then play": done that, it has nothing more to say.
    if (hand && hand->activeSelf()) OnHand();
    screens::load(loading, scenes::GamePlay, kWho);
}

void LevelSelection::BackButton() {
    screens::load(loading, scenes::CarSelection, kWho);
}

void LevelSelection::OnHand() {
    prefs(engine()).setInt(keys::Hand, 1);
    if (hand) hand->setActive(false);
}

void LevelSelection::onUpdate() {
    if (totalCoin)
        totalCoin->setText(Coins::text(Coins::balance(prefs(engine()), kWho, coinsWarned_)));
    // The last garage's notice keeps its flag after its scene has gone.
    const bool garageNotice = VehicleSelection::instance && VehicleSelection::instance->isInsuff;
    if (input().backPressed() && !garageNotice) {
        if (isFreeCash)
            OnFreeCashBack();
        else
            BackButton();
    }
    // The last level has no successor whose unlocking would mark it completed in unlockLevels, so
    // a preference of its own does it.
    if (prefs(engine()).getInt(keys::CompleteImage, 0) == 1) {
        if (auto* open = marker(keys::kLevelCount, Open)) open->setActive(false);
        if (auto* done = marker(keys::kLevelCount, Completed)) done->setActive(true);
    }
}

void LevelSelection::OnFreeCashPanel() {
    offer_.open();
}

void LevelSelection::OnFreeCashBack() {
    offer_.close();
}

void LevelSelection::OnWatchVideo() {
    offer_.watch(engine());
}

}  // namespace game
