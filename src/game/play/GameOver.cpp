/*
 * Settles the finished run from what the store holds and presents it. onStart branches on the
 * outcome first, since that can change the earning, then pays the earning into the balance and
 * hands the balance before and after to describe, which fills the texts and starts the count-ups.
 * A completion also has its parking figures settled by ParkingRecord and shown by showParking.
 * After that Next, Restart, Home and the back key load another scene, while isRate makes the back
 * key close the rate-us panel first.
 */
#include "game/play/GameOver.h"

#include "game/menus/BubbleFast.h"
#include "game/menus/CoinFlight.h"
#include "game/menus/CountUp.h"
#include "game/menus/Screens.h"
#include "game/monetisation/AdsLoader.h"
#include "game/play/GameManager.h"
#include "game/play/ParkingRecord.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "game/state/Tags.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

using namespace platform;

namespace {

constexpr std::string_view kWho = "GameOver";
constexpr std::string_view kLevelComplete = outcomes::LevelComplete;
constexpr std::string_view kCrash = outcomes::Crash;

// Panels are optional: a null one is skipped, as say does for texts.
void show(const std::shared_ptr<GameObject>& o, bool visible) {
    if (o) o->setActive(visible);
}

void say(const std::shared_ptr<ui::Text>& text, std::string line) {
    if (text) text->setText(std::move(line));
}

}  // namespace

GameOver::GameOver() {
    operation("Next", [this] { Next(); });
    operation("Restart", [this] { Restart(); });
    operation("Home", [this] { Home(); });
    operation("RateUsFun", [this] { RateUsFun(); });
    operation("OnRateOff", [this] { OnRateOff(); });
}

void GameOver::setPulse(const Object& button, bool on) {
    if (auto* pulse = button ? button->get<BubbleFast>() : nullptr) pulse->setEnabled(on);
}

void GameOver::setInteractable(const Object& button, bool on) {
    if (auto* b = button ? button->get<ui::Button>() : nullptr) b->setInteractable(on);
}

void GameOver::onCreate() {
    screens::placement(&AdsLoader::HideBanner, kWho);
}

void GameOver::onActivate() {
    // Comes first, because the tunes below take over Sound's volume.
    screens::applyVolumesOnceSet(engine(), Sound.get(), Music.get());
    for (auto* tune : {success.get(), failure.get()})
        if (tune && Sound) tune->setVolume(Sound->volume());
}

void GameOver::onStart() {
    screens::keepAwake(engine(), kWho);
    auto& store = prefs(engine());
    const std::string outcome = store.getText(keys::GameOver, "");
    const int level = store.getInt(keys::Level, 0);
    if (outcome == kLevelComplete) {
        settleCompletion(level);
    } else if (outcome == kCrash) {
        show(crash, true);
        setPulse(restart, true);
        setInteractable(nextButton, false);
        // Written before the payment reads it below, so a crash pays 0.
        store.setInt(keys::Earning, 0);
    }

    int earning = store.getInt(keys::Earning, 0);
    if (earning < 0) {
        log::error("{}: \"Earning\" is {}, below 0; paying nothing", kWho, earning);
        earning = 0;
    }
    // Both balances are kept: describe counts the shown balance up from the old to the new.
    const int before = Coins::balance(prefs(engine()), kWho, coinsWarned_);
    const int after = Coins::add(before, earning, kWho);
    store.setInt(keys::TotalEarning, after);
    // Despite its name this text shows the run's earning; the new total goes to balance in
    // describe.
    say(totalEarningTxt, Coins::text(earning));

    if (outcome == kLevelComplete)
        showParking(ParkingRecord::settle(store, level, store.getInt(keys::Vehicle, 0)));
    describe(outcome, level, earning, before, after);
}

void GameOver::settleCompletion(int level) {
    auto& store = prefs(engine());
    // Below level 30 only the highest unlocked level opens another: with 5 unlocked, finishing 5
    // stores 6 and finishing 3 changes nothing.
    const int unlocked = store.getInt(keys::UnlockedLevel, 0);
    if (level == kLastLevel) {
        store.setInt(keys::UnlockedLevel, kLastLevel);
        store.setInt(keys::CompleteImage, 1);
    } else if (unlocked == level) {
        int next = unlocked + 1;
        // Reached only with odd stored numbers: 35 for both gives 36 and is cut to 30; -4 gives -3
        // and becomes 1.
        if (next > kLastLevel || next < 1) {
            log::error("{}: \"Level\" and \"UnlockedLevel\" are {}; unlocking up to {} instead",
                       kWho, level, std::clamp(next, 1, kLastLevel));
            next = std::clamp(next, 1, kLastLevel);
        }
        store.setInt(keys::UnlockedLevel, next);
    }
    show(levelComplete, true);
    const bool more = level < kLastLevel;
    setPulse(nextButton, more);
    setInteractable(nextButton, more);
    // isRate has to change together with the panel, since onUpdate asks it, not the panel, what
    // the back key does.
    isRate = true;
    show(rateUsPanel, true);
}

// allowance matters only for the collision cause, where 1 has a sentence of its own. An empty or
// unknown cause ends in the general last line.
std::string GameOver::crashSentence(std::string_view cause, int allowance) {
    if (cause == keys::CrashCollisions)
        return allowance == 1
                   ? "One collision was all this expertise allows."
                   : fmt::format("{} collisions: the allowance of this expertise is used up.",
                                 allowance);
    if (cause == keys::CrashHurdle) return "A moving hurdle caught the car. Wait for your gap.";
    return "The level is over.";
}

std::string GameOver::crashTip(std::string_view cause) {
    if (cause == keys::CrashHurdle)
        return "Hurdles keep a steady beat: stop short of one and go when it has passed.";
    return "Slow down before the turns, and try the camera button for a view from above.";
}

void GameOver::describe(std::string_view outcome, int level, int earning, int paidFrom,
                        int paidTo) {
    std::string title = "LEVEL " + std::to_string(level);
    // Level 5 reads element 4; a level without a name in the list keeps the bare number.
    if (level >= 1 && level <= static_cast<int>(levelNames.size()))
        title += "  ·  " + levelNames[static_cast<std::size_t>(level - 1)];
    say(levelTitle, title);

    const int hits = std::max(0, prefs(engine()).getInt(keys::Collisions, 0));
    say(collisions, hits == 0   ? "No collisions"
                    : hits == 1 ? "1 collision"
                                : fmt::format("{} collisions", hits));
    if (outcome == kCrash) {
        const auto allowance = GameManager::allowanceFor(prefs(engine()).getInt(keys::Expert, 0));
        const std::string cause = prefs(engine()).getText(keys::CrashCause, "");
        // An expertise outside 0..2 has no allowance, so the run's own collision count stands in.
        say(crashReason, crashSentence(cause, allowance.value_or(hits)));
        say(crashTipText, crashTip(cause));
        if (failure) failure->play();
    }

    // The final balance is written at once, so it is right even when no earning, coin layer or
    // flight animates it.
    say(balance, Coins::text(paidTo));
    if (outcome != kLevelComplete) return;
    if (success) success->play();
    if (earning <= 0) return;
    // The earning counts up, then its coins fly into the balance, which follows them.
    if (totalEarningTxt)
        if (auto* count = totalEarningTxt->gameObject().get<CountUp>())
            count->start(0, earning, 0.9f, 0.35f);
    auto* flight = coinLayer ? coinLayer->get<CoinFlight>() : nullptr;
    if (!flight || !balance) return;
    flight->launch(1.1f);
    // The count waits for the first landing and lasts until the last: landings at 1.5 and 2.3 give
    // a delay of 1.5 and a duration of 0.8.
    if (auto* count = balance->gameObject().get<CountUp>())
        count->start(paidFrom, paidTo, flight->lastLanding() - flight->firstLanding(),
                     flight->firstLanding());
}

void GameOver::showParking(const ParkingFigures& f) {
    // An unmeasured run hides row and badge and leaves the texts untouched.
    show(parkingRow, f.measured);
    show(newBest, f.measured && (f.newBestOffset || f.newBestAngle));
    if (!f.measured) return;
    say(parkedFigures,
        fmt::format("{:.0f} cm off centre  ·  {:.1f}° to the bay", f.offset, f.angle));
    say(bestFigures, fmt::format("Best  {:.0f} cm  ·  {:.1f}°", f.bestOffset, f.bestAngle));
    // Each figure keeps its own best, so say which one this run beat.
    say(newBestText, f.newBestOffset && f.newBestAngle ? "NEW BEST"
                     : f.newBestOffset                 ? "CLOSEST YET"
                                                       : "STRAIGHTEST YET");
}

void GameOver::onUpdate() {
    if (!input().backPressed()) return;
    if (isRate) {
        OnRateOff();
        return;
    }
    screens::load(loading, scenes::LevelSelection, kWho);
}

void GameOver::Next() {
    // Leads to the same scene as the back key, but with an ad placement first.
    screens::placement(&AdsLoader::GameOver_NextAds, kWho);
    screens::load(loading, scenes::LevelSelection, kWho);
}

void GameOver::Restart() {
    screens::placement(&AdsLoader::GameOver_RestartAds, kWho);
    screens::load(loading, scenes::GamePlay, kWho);
}

void GameOver::Home() {
    screens::placement(&AdsLoader::GameOver_HomeAds, kWho);
    screens::load(loading, scenes::MainMenu, kWho);
}

void GameOver::RateUsFun() {
    if (auto* services = screens::app(engine(), kWho))
        services->openAddress(screens::rateAddress());
}

void GameOver::OnRateOff() {
    isRate = false;
    show(rateUsPanel, false);
}

}  // namespace game
