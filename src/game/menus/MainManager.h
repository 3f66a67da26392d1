// The main menu: play, the settings panel, the privacy notice, the exit dialog,
// the free-cash offer, more games and the rating page.
//
// On the first frame the banner is hidden, the time scale set to 1, and until the
// privacy notice has been accepted ("FirstTime" = 1) the balance is set to 2000
// and the notice shown, at every start. Every frame the coin displays follow
// "TotalEarning" and the back key acts on the panel flags: with none set it
// opens the exit dialog, with exactly one it closes that panel, with two or more
// it does nothing. The notice shown at start sets no flag, so the back key
// opens the exit dialog over it. Windows laid over the whole menu (the
// cross-promotion pop-up, the more-games list) take the back key first: it closes
// the topmost of them and nothing else.
#pragma once

#include "game/menus/FreeCashOffer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <memory>
#include <vector>

namespace game {

class MainManager : public platform::Component {
public:
    using Object = std::shared_ptr<platform::GameObject>;

    static constexpr int kStartingCoins = 2000;

    std::shared_ptr<platform::ui::Text> totalCoin;
    std::shared_ptr<platform::ui::Text> settingCoin;
    Object settingPanel;
    Object privacyPolicyPanel;
    Object exitpanel;  // its first child pops in
    Object freeCashPanel;
    Object loading;
    std::vector<Object> overlays;  // topmost first
    std::shared_ptr<platform::audio::AudioSource> Sound;
    std::shared_ptr<platform::audio::AudioSource> Music;

    bool isExit = false;
    bool isSetting = false;
    bool isPrivacyPolicy = false;
    bool isFreeCash = false;

    MainManager();

    void OnPlay();
    void OnSetting();
    void OnSettingNo();
    void OnExit();
    void OnExitYes();
    void OnExitNo();
    void OnPrivacyPolicy();
    void OnPrivacyPolicyAccept();
    void OnMoreGame();
    void OnRateUS();
    void OnFreeCashPanel();
    void OnFreeCashBack();
    void OnWatchVideo();

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void backKey();

    FreeCashOffer offer_{FreeCashOffer::menuScreen(isFreeCash)};
    bool coinsWarned_ = false;
};

}  // namespace game
