// The pause menu: the settings of the running level, the coins, the free-cash
// pop-up and the more-games links. It sits on the pause panel, so its load runs
// at every opening and shows the stored settings.
//
// Every change is in force at once: the sliders' handlers write the level's
// music, the camera's far clip, the control buttons' scale and the package's
// three steering values; a control mode goes to the package; an expertise is
// stored at once (the level reads "Expert" every frame). Save stores all of it;
// cancel puts the sliders, and so their effects, back to the stored values and
// leaves a chosen control mode in force until the next opening.
#pragma once

#include "game/menus/FreeCashOffer.h"
#include "game/settings/SettingsWidgets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class PauseFunc : public platform::Component {
public:
    std::shared_ptr<platform::ui::Text> Earning;
    std::shared_ptr<platform::ui::Text> PauseEarning;
    SettingsWidgets widgets;  // shared with SettingsCheck
    // The free-cash pop-up; its first child pops in.
    std::shared_ptr<platform::GameObject> WatchVideo;
    // The addresses of the more-games buttons, by their index.
    std::vector<std::string> Links;

    int controlsValue = 0;
    int controlsFinal_Values = 0;
    int expertiseValue = 0;
    int expertiseFinal_Value = 0;

    PauseFunc();

    void MusicValueChange();
    void DistanceIncrease();
    void DashBoardSizeChange();
    void TiltChange();
    void ArrowChange();
    void GravityChange();
    void SetControls(int _index);
    void SetExpertise(int _index);
    void SaveSettings();
    void CancelSetting();
    void WatchVideoFuncShow();
    void WatchVideoFuncClose();
    void FreeCashAd();
    void MoreGameLinks(int index);

    void onCreate() override;
    void onActivate() override;
    void onUpdate() override;

private:
    void CheckSetting();
    void ChecControl();
    void CheckBeforeSavingSettings();
    void showCoins();

    FreeCashOffer offer_{FreeCashOffer::pauseMenu()};
};

}  // namespace game
