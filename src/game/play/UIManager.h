// The level scene's shared record and its heads-up display.
//
// Every level-play component reaches the running state of the level through
// UIManager::instance: the level setup writes the collision allowance, the
// contact rules count collisions, raise the outcome flags and show the end
// messages, the settings reach the camera and the music. Every frame the HUD
// turns the outcome flags into the stored outcome and the change to the result
// screen, redraws the collision counter and answers the back key and the pause key
// (P, or the gamepad's Start).
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>

namespace game {

class UIManager : public platform::Component {
public:
    static inline platform::Instance<UIManager> instance;

    using Object = std::shared_ptr<platform::GameObject>;

    Object loading;
    Object mainCam;
    Object p, d, r;
    Object missionFail;
    Object missionComplete;
    Object hurdleHInt;
    Object hand;
    std::shared_ptr<platform::audio::AudioSource> musicSource;
    std::shared_ptr<platform::audio::AudioSource> warning;
    int totalColision = 0;
    int downCollision = 0;
    std::shared_ptr<platform::ui::Text> liveCollision;
    std::shared_ptr<platform::ui::Text> totalCol;
    bool isCollision = false;
    bool isWait = false;
    bool isPause = false;
    bool isFail = false;
    bool isComp = false;
    std::shared_ptr<platform::ui::CanvasGroup> canvasControl;
    Object pausePanel;
    Object parkingImg;
    std::shared_ptr<platform::ui::Image> parkiFill;
    Object mediumHint;
    // "LEVEL n  ·  name" of the level actually built (the level controller writes it).
    std::shared_ptr<platform::ui::Text> levelTitle;
    bool isComplete = false;
    bool isFailed = false;
    // How well the car was parked, measured when it parked: its centre's distance from
    // the bay's (cm) and its angle to the bay's length (degrees, 0 to 90). Stored
    // with a completed level's outcome.
    float parkOffset = 0.0f;
    float parkAngle = 0.0f;

    UIManager();

    // The outcome flags become the stored outcome and the change to the result screen.
    void gameCalculated();
    // Writes "hurdleHint" = 1, hides the explanation and restarts the level directly.
    void Hurdle();
    void OnHandGear();
    void OnPause();
    // Closes the panel and restarts game time, unless the hurdle explanation is shown.
    void OnResume();
    void OnRestart();
    void OnHome();

    // The earning of a completed level; nullopt for an expertise outside 0..2.
    static std::optional<int> earningFor(int expert, int collisions);

    // The banner at the top, 5 s of game time into the level (ShowBanner_Top).
    void OnBanner();
    // The hurdle explanation is on screen (game time stays stopped meanwhile).
    bool hurdleExplained() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    // Escape, or the pad's B or back: pauses, closes the panel's offer, or resumes.
    void backKey();
};

}  // namespace game
