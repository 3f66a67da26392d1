/*
 * Turns the stored choices into a playable level. onCreate publishes the instance and builds the
 * level and vehicle; onStart, which needs both, scales the level and moves the vehicle to its
 * start spot. From then on onUpdate passes the allowance to the HUD, working from expert_, a
 * cached copy that is dropped when the stored expertise is written. The HUD is reached through
 * UIManager::instance, which is checked for being alive first.
 */
#include "game/play/GameManager.h"

#include "game/play/UIManager.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

namespace game {

using namespace platform;

namespace {
// Index k of a template list for the stored 1-based (level) or 0-based (vehicle)
// choice; a value the store should never hold builds the first template.
std::size_t checkedIndex(int value, int base, std::size_t count, std::string_view key) {
    const long index = static_cast<long>(value) - base;
    if (index >= 0 && static_cast<std::size_t>(index) < count)
        return static_cast<std::size_t>(index);
    log::error("GameManager: \"{}\" is {}, outside {}..{}; building {} {} instead", key, value,
               base, static_cast<long>(count) - 1 + base, key == keys::Level ? "level" : "vehicle",
               base);
    return 0;
}
}  // namespace

GameManager::GameManager() {
    operation("OnHint", [this] { OnHint(); });
    operation("OnAnim", [this] { OnAnim(); });
}

std::optional<int> GameManager::allowanceFor(int expert) {
    if (expert < 0 || expert > 2) return std::nullopt;
    return 3 - expert;
}

void GameManager::onCreate() {
    instance.set(self(this));
    auto& store = prefs(engine());
    // The expertise is read again only after it was written (the pause menu sets it).
    keep(store.written.connect([this](std::string_view key) {
        if (key == keys::Expert) expert_.reset();
    }));
    const int level = store.getInt(keys::Level, 0);
    levelPreb = level;
    if (!levelSpawn.empty()) {
        // built is the element really used: with 30 templates a stored 5 gives 4, while a stored 0
        // or 40 logs an error and gives 0, so the title reads level 1. levelPreb keeps the stored
        // number either way.
        const std::size_t built = checkedIndex(level, 1, levelSpawn.size(), keys::Level);
        levels = scene().instantiate(levelSpawn[built]);
        // The title names what was built, not what was asked for.
        if (UIManager::instance.alive() && UIManager::instance->levelTitle)
            UIManager::instance->levelTitle->setText(
                titleOf(static_cast<int>(built) + 1, levelSpawn[built].name));
    }
    const int chosen = store.getInt(keys::Vehicle, 0);
    // With no templates vehicle stays null, and onStart then places nothing.
    if (!vehiclesSpawn.empty())
        vehicle = scene().instantiate(
            vehiclesSpawn[checkedIndex(chosen, 0, vehiclesSpawn.size(), keys::Vehicle)]);
    // Tested against the stored level, not the built one. The hint shows until OnHint has stored
    // 1.
    if (level == 3 && UIManager::instance.alive() && UIManager::instance->mediumHint)
        UIManager::instance->mediumHint->setActive(store.getInt(keys::Hint, 0) != 1);
}

std::string GameManager::titleOf(int level, std::string_view name) {
    std::string title = "LEVEL " + std::to_string(level);
    // GameOver::describe puts together the same format on its own, so a change here belongs there
    // too.
    if (!name.empty()) title += "  ·  " + std::string(name);
    return title;
}

void GameManager::onActivate() {
    auto& store = prefs(engine());
    if (store.getInt(keys::Sound, 0) == 1) {
        if (Sound) Sound->setVolume(store.getFloat(keys::ClickChange, 0.0f));
        if (Music) Music->setVolume(store.getFloat(keys::MusicChange, 0.0f));
        // Needs the click volume set above, because the effects are scaled from it.
        followClickVolume();
    } else {
        store.setFloat(keys::MusicChange, 0.5f);
        store.setFloat(keys::ClickChange, 0.5f);
    }
}

void GameManager::followClickVolume() {
    if (!Sound) return;
    // At the click's own made volume every effect sounds as it was made; clicks muted, so
    // are they.
    const float made = Sound->madeVolume();
    // A click made at 0.8 and now at 0.4 gives 0.5, so an effect made at 0.6 plays at 0.3. Scaling
    // from the made volumes keeps repeated calls from adding up. A made volume of 0 cannot be
    // divided by and mutes the effects.
    const float scale = made > 0.0f ? Sound->volume() / made : 0.0f;
    for (const auto& effect : effects)
        if (effect) effect->setVolume(effect->madeVolume() * scale);
}

void GameManager::onStart() {
    if (!levels || !vehicle) return;
    // Scaled before the spot is read: the spot is a child of the level and moves with its scale,
    // so a vehicle placed earlier would miss it.
    levels->transform().setLocalScale(glm::vec3(kLevelScale));
    if (levels->childCount() == 0) {
        log::error("GameManager: the level has no start spot");
        return;
    }
    const Transform& spot = levels->child(0).transform();
    vehicle->transform().setPosition(spot.position());
    vehicle->transform().setRotation(spot.rotation());
}

void GameManager::onUpdate() {
    if (!UIManager::instance.alive()) return;
    UIManager& hud = *UIManager::instance;
    if (!expert_) expert_ = prefs(engine()).getInt(keys::Expert, 0);
    const int expert = *expert_;
    const auto allowance = allowanceFor(expert);
    // An expertise outside 0..2 leaves the HUD's figures as they are.
    if (!allowance) return;
    // The HUD rewrites its counter texts only when the allowance changed.
    if (hud.totalColision != *allowance) {
        hud.totalColision = *allowance;
        hud.isCollision = false;
    }
    if (expert >= 1 && !(hud.pausePanel && hud.pausePanel->activeSelf()) && hud.totalCol)
        if (auto* animator = hud.totalCol->gameObject().get<render::Animator>())
            animator->setBool("Collision", true);
}

void GameManager::OnHint() {
    prefs(engine()).setInt(keys::Hint, 1);
}

void GameManager::OnAnim() {
    if (UIManager::instance.alive() && UIManager::instance->totalCol)
        if (auto* animator = UIManager::instance->totalCol->gameObject().get<render::Animator>())
            animator->setBool("Collision", false);
    cancelInvoke("OnAnim");
}

}  // namespace game
