// The garage: browse the nine vehicles, buy a locked one with coins, choose an
// owned one and go on to the level selection.
//
// Every frame: the coin display follows "TotalEarning", the browse buttons stop
// at the ends (SetLeftRightButtons), the buy and play controls, badge, lock and
// price follow the shown vehicle's ownership key (SetLocks), and the back key
// leads to the main menu, closes the free-cash panel first, and does nothing
// while the insufficient-cash notice is open (only its OK closes it).
//
// The last garage that started stays reachable through `instance`, also after
// its scene has gone: the level selection reads its isInsuff.
#pragma once

#include "game/menus/FreeCashOffer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <memory>
#include <vector>

namespace game {

class VehicleSelection : public platform::Component {
public:
    using Object = std::shared_ptr<platform::GameObject>;

    static inline platform::Instance<VehicleSelection> instance;

    std::shared_ptr<platform::ui::Text> totalEarningTxt;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<platform::ui::Button> leftButton;
    std::shared_ptr<platform::ui::Button> buyBtn;
    std::vector<Object> car_Price;  // its length is the number of vehicles browsed
    std::vector<Object> Spec;
    std::vector<Object> spotLight;
    std::shared_ptr<platform::ui::Text> price;
    std::vector<int> vehiclesPrices;
    Object insuficientCash;                         // its first child pops in
    std::shared_ptr<platform::ui::Text> shortfall;  // in the notice: how many coins are missing
    Object playButton;
    Object owned;
    Object vehicleLockImage;
    Object freeCashPanel;
    Object loading;
    std::shared_ptr<platform::audio::AudioSource> Sound;
    std::shared_ptr<platform::audio::AudioSource> Music;

    int activeObjectIdx = 0;
    bool isLocked = false;
    bool isInsuff = false;
    bool isFreeCash = false;

    VehicleSelection();

    void LeftFun();
    void RightFun();
    void UnlockVehicle();
    void OKFun();
    void Play();
    void BackButton();
    void OnFreeCashPanel();
    void OnFreeCashBack();
    void OnWatchVideo();

    void SetLeftRightButtons(int number, int min, int max);
    void SetLocks();

    // The number of vehicles browsed.
    int count() const { return static_cast<int>(car_Price.size()); }
    // Whether vehicle index's ownership key reads non-zero (false outside 0..8).
    bool ownedVehicle(int index) const;

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void browse(int step);

    FreeCashOffer offer_{FreeCashOffer::menuScreen(isFreeCash)};
    bool coinsWarned_ = false;
};

}  // namespace game
