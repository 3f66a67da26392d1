// The loading screen of a scene: every scene change a player starts goes
// through it, asynchronously, with a progress bar and a percentage, while its
// images appear one after another.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class LoadingManager : public platform::Component {
public:
    // The loading screen registered last; it stays set across a scene change until
    // the next scene's loading screen is created.
    static inline platform::Instance<LoadingManager> instance;

    std::vector<std::shared_ptr<platform::GameObject>> loadingImages;
    std::shared_ptr<platform::ui::Slider> loadingBar;
    std::shared_ptr<platform::ui::Text> loadingText;

    LoadingManager();

    // Starts loading the scene as a routine of this loading screen and returns.
    void LoadLevel(std::string sceneName);
    // The load routine itself: follows the load's progress every frame until done.
    platform::Routine<> LoadAsynchronously(std::string sceneName);
    // Hides every image and starts a new image sequence (earlier ones go on).
    void StartLoading();
    platform::Routine<> Loading();

    // "50 %" for progress 0.45: the loading stage ends at 0.9, shown as 100.
    static float displayedProgress(float operationProgress);
    static std::string percentText(float displayed);

    void onCreate() override;
    void onStart() override;
};

}  // namespace game
