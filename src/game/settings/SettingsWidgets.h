// The in-level settings of the pause panel, as widgets, and the rules that the
// level start (SettingsCheck) and every opening of the pause menu (PauseFunc)
// apply to them.
//
// The sliders hold the settings. Positioning one from code clamps the value into
// its range and, when the value changed, runs its change handler (PauseFunc's),
// which puts the value into force; so a stored value outside its range is applied
// clamped, and the camera gets its view distance only through its slider.
#pragma once

#include "game/settings/Selection.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Engine;
}
namespace platform::render {
class Camera;
}

namespace game {

struct SliderRange {
    float min;
    float max;
};

struct SettingsWidgets {
    using Object = std::shared_ptr<platform::GameObject>;
    using SliderPtr = std::shared_ptr<platform::ui::Slider>;

    static constexpr SliderRange kViewDistance{200.0f, 300.0f};
    static constexpr SliderRange kDashboard{1.0f, 1.2f};
    static constexpr SliderRange kTilt{2.0f, 5.0f};
    static constexpr SliderRange kArrow{3.0f, 6.0f};
    static constexpr SliderRange kGravity{5.0f, 7.0f};

    // The on-screen driving controls that the dashboard size scales.
    std::vector<Object> ControlBtns;
    SliderPtr Dashboardsize;
    SliderPtr ViewDistance;
    SliderPtr musicValue;
    SliderPtr tiltSensitivity;
    SliderPtr arrowSensitivity;
    SliderPtr ControlsGranvity;
    selection::Highlights controlsGlow;
    selection::Highlights expertiseGlow;

    // The camera on the level's mainCam, or null.
    static platform::render::Camera* levelCamera();

    // The five ranges, in this order: view distance, dashboard, tilt, arrow,
    // gravity. `afterViewDistance` runs between the first two.
    void setRanges(const std::function<void()>& afterViewDistance = {}) const;

    enum class Apply {
        Everything,   // the level start: also the buttons and the package
        SlidersOnly,  // the pause menu: the sliders' handlers apply what changes
    };
    // Brings the stored settings onto the sliders. Until "FirstSave" is 1 the scene
    // is the source instead: the camera's far clip, the first button's scale and
    // the package's three values are stored (and read back onto the sliders), and
    // while "FirstRunSet" is 0 the music volume 0.5 and control index 0 are
    // written first. Either way the camera, the buttons and the package end up at
    // the sliders' values. Returns the control index to select now, or nothing when
    // the caller's stays (the first run's 0).
    std::optional<int> load(platform::Engine& engine, Apply apply) const;

    // "MusicChange" onto the music slider, then the slider's value onto the level's music.
    void loadMusic(platform::Engine& engine) const;
    // The five sliders from their keys, in the order the pause menu uses.
    void positionSliders(platform::Engine& engine) const;
    // Every control button at scale d on all three axes.
    void scaleButtons(float d) const;
    // The refresh: both highlight rows, the package's mode for `controls`, and
    // "FirstSave" = 1 whatever the index was.
    void refresh(platform::Engine& engine, int controls, int expertise) const;

private:
    void capture(platform::Engine& engine) const;
    void bringIntoForce(platform::Engine& engine) const;
    void applyStored(platform::Engine& engine) const;
};

}  // namespace game
