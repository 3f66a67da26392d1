// The main menu's settings panel: music and click volume, graphics quality,
// control mode and the driving aids. It sits on the panel, so every opening reloads the stored
// values and applies them. Each change is in force at once; save stores them; cancel (also the main
// menu's back key) runs the opening's refresh again, which puts both volumes back and re-applies
// the selected graphics level and control mode without storing them; the aids go back to what is
// stored.
//
// It is the one screen that sets the engine's quality level from "Graphics" and
// the only writer of "Graphics" and "FirstRunSet".
#pragma once

#include "game/settings/DrivingAidChoices.h"
#include "game/settings/Selection.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/ui/Slider.h"

#include <array>
#include <memory>

namespace game {

class GameSettingsManager : public platform::Component {
public:
    static inline platform::Instance<GameSettingsManager> instance;

    std::shared_ptr<platform::ui::Slider> ClickSlider;
    std::shared_ptr<platform::ui::Slider> GameMusicSlider;
    std::shared_ptr<platform::audio::AudioSource> ClickSoundAudioSource;
    std::shared_ptr<platform::audio::AudioSource> GameMusicAudioSource;
    selection::Highlights controlsGlow;
    selection::Highlights graphicGlow;
    std::array<std::shared_ptr<platform::GameObject>, DrivingAidChoices::kAids.size()> aidGlows;

    float ClickSoundsValue = 0.0f;  // read when the panel opened
    float GameMusicValue = 0.0f;    // read when the panel opened
    int gfxValue = 0;               // selected and applied
    int controlsValue = 0;          // selected; drives the refresh
    int controlsFinal_Values = 0;   // selected; what save stores
    DrivingAidChoices aids;         // selected; what save stores

    GameSettingsManager();

    void ClickSoundChange();
    void GameMusicSoundChange();
    void SetGrapghic(int _index);
    void SetControls(int _index);
    void SetAid(int index);  // switches that aid on or off
    void SaveSettings();
    void CancelSettings();

    void onCreate() override;
    void onActivate() override;

    // At the start of a run: the graphics level saved in an earlier one, once this
    // panel has been opened (until then the engine's default stays in force).
    static void applyStoredGraphics(platform::Engine& engine);

private:
    void SettingsCheck();
    void CheckBeforeSavingSettings();
    void selectGraphics(int level);
    void showAids();
};

}  // namespace game
