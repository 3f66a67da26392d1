// The result screen: what the level's outcome means for the player's progress,
// and the ways on.
//
// Start (once per visit): "GameOver" is read. A completion unlocks the next
// level when the highest unlocked one was played (30 stays the ceiling and
// level 30 sets "CompleteImage"), shows the level-complete panel, lets next
// pulse (not after level 30) and opens the rate-us panel. A crash shows the crash
// panel, lets restart pulse, makes next unusable and sets "Earning" to 0. Any
// other outcome shows neither panel. In every case "Earning" is paid into
// "TotalEarning" (stopping at the largest balance) and shown, and the parking
// figures of a completion are kept (ParkingRecord). All of it is written in the
// start frame, so it reaches the store in one commit.
//
// Every frame the back key closes the rate-us panel when it is open, else leads
// to the level selection (no ad on that way).
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

struct ParkingFigures;

class GameOver : public platform::Component {
public:
    using Object = std::shared_ptr<platform::GameObject>;
    using TextPtr = std::shared_ptr<platform::ui::Text>;

    static constexpr int kLastLevel = 30;

    Object crash;
    Object levelComplete;
    Object rateUsPanel;
    Object loading;
    Object nextButton;  // a push button with a pulse
    Object restart;     // a push button with a pulse
    TextPtr totalEarningTxt;
    bool isRate = false;
    std::shared_ptr<platform::audio::AudioSource> Sound;
    std::shared_ptr<platform::audio::AudioSource> Music;

    // What the panels tell besides the earning (each optional).
    TextPtr levelTitle;     // "LEVEL 5 · Dogleg"
    TextPtr collisions;     // the run's barrier collisions
    TextPtr crashReason;    // what ended a crashed level
    TextPtr crashTipText;   // and how to do better
    TextPtr parkedFigures;  // this run's distance and angle
    TextPtr bestFigures;    // the best of this level and vehicle
    Object parkingRow;      // holds the two above; hidden when the level measured nothing
    Object newBest;         // badge: this run set a best figure
    TextPtr newBestText;    // which one: "NEW BEST", "CLOSEST YET", "STRAIGHTEST YET"
    TextPtr balance;        // the coin balance the earning flies into
    Object coinLayer;       // carries the CoinFlight
    // The tunes of a completion and of a crash, at the click volume.
    std::shared_ptr<platform::audio::AudioSource> success;
    std::shared_ptr<platform::audio::AudioSource> failure;
    std::vector<std::string> levelNames;  // element 0: level 1

    GameOver();

    void Next();
    void Restart();
    void Home();
    void RateUsFun();
    void OnRateOff();

    // The crash panel's sentence for a stored "CrashCause", and its tip.
    static std::string crashSentence(std::string_view cause, int allowance);
    static std::string crashTip(std::string_view cause);

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void settleCompletion(int level);
    void describe(std::string_view outcome, int level, int earning, int paidFrom, int paidTo);
    void showParking(const ParkingFigures& figures);
    static void setPulse(const Object& button, bool on);
    static void setInteractable(const Object& button, bool on);

    bool coinsWarned_ = false;
};

}  // namespace game
