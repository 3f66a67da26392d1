// The level selection: thirty level buttons, opened up to the highest unlocked
// level U, the completed ones marked; pick one of them and play it.
//
// A level button carries a pulse (BubbleFast) and four markers, its children 0
// to 3: the selection highlight, the open marker, the completed marker and the
// lock. The layout starts every button locked; at creation buttons 1 to U open,
// 1 to U-1 show the completed marker, and U is selected and pulses. Every frame
// the coin display follows "TotalEarning", the back key leads to the garage (or
// closes the free-cash panel) unless the last garage's insufficient-cash notice
// is open, and once level 30 was completed ("CompleteImage" = 1) its button
// shows the completed marker.
#pragma once

#include "game/menus/FreeCashOffer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class LevelSelection : public platform::Component {
public:
    using Object = std::shared_ptr<platform::GameObject>;

    static inline platform::Instance<LevelSelection> instance;

    enum Marker { Highlight = 0, Open = 1, Completed = 2, Lock = 3 };

    Object loading;
    Object freeCashPanel;  // its first child pops in
    Object hand;
    std::vector<std::shared_ptr<platform::ui::Button>> levelsHolder;  // element 0: level 1
    std::shared_ptr<platform::ui::Text> totalCoin;
    std::shared_ptr<platform::audio::AudioSource> Sound;
    std::shared_ptr<platform::audio::AudioSource> Music;
    // Beside the play button: "LEVEL n · name" of the selected level.
    std::shared_ptr<platform::ui::Text> selectedLevel;
    std::vector<std::string> levelNames;  // element 0: level 1

    int unlockLevelNum = 0;
    int levelNumber = 0;
    bool isFreeCash = false;

    LevelSelection();

    void LoadLevel(int levelNum);
    void LoadPlay();
    void BackButton();
    void OnHand();
    void OnFreeCashPanel();
    void OnFreeCashBack();
    void OnWatchVideo();

    // Marker m of level n's button (null outside the buttons).
    platform::GameObject* marker(int level, Marker m) const;
    // Whether level n's button pulses now.
    bool pulsing(int level) const;

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onUpdate() override;

private:
    platform::ui::Button* button(int level) const;
    void unlockLevels(int num);
    void select(int level, bool on);
    void showSelected();

    FreeCashOffer offer_{FreeCashOffer::menuScreen(isFreeCash)};
    bool coinsWarned_ = false;
};

}  // namespace game
