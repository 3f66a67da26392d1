// A stand-in screen for the scenes whose real screens are still to come: a title,
// a note, and buttons that lead where the real screen's would, so the whole
// flow from the splash to a level and back can be walked.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class Placeholder : public platform::Component {
public:
    std::shared_ptr<platform::GameObject> loading;
    std::vector<std::string> targets;     // Open(i) loads targets[i]
    std::vector<std::string> placements;  // after asking AdsLoader for placements[i]
    std::string backTarget;               // the back key's scene; empty: none
    bool neverSleep = false;              // keeps the screen awake from its creation on

    Placeholder();
    // Shows the loading overlay and loads targets[index] through the loading screen.
    void Open(int index);
    // Writes "Level" and starts that level.
    void PlayLevel(int level);
    void onCreate() override;
    void onUpdate() override;

private:
    void load(const std::string& scene);
};

}  // namespace game
