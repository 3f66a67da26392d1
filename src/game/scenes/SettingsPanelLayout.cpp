// The main menu's settings panel: its title, the coins and the close control
// around the settings (SettingsPanelControls).
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/SettingsPanelControls.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

// The menu's controller only handles closing here; the settings inside are handled by the manager
// that settingsPanelControls puts on the panel root.
SettingsPanel settingsPanel(Scene& scene, GameObject* canvas, Component& controller,
                            const std::shared_ptr<audio::AudioSource>& music,
                            const std::shared_ptr<audio::AudioSource>& click) {
    const auto d = kit::dialog(scene, "settingPanel", canvas,
                               kit::DialogDef{.title = "SETTINGS",
                                              .size = kSettingsPanelSize,
                                              .accent = palette::blue,
                                              .icon = Icon::Settings});
    auto coins = kit::coinCounter(
        scene, "settingCoin", d.card.get(),
        {.anchor = {0, 0}, .pivot = {0, 0}, .position = {28, 28}, .size = {200, 56}});
    auto close = kit::closeButton(scene, "settingClose", d.card.get(), controller, "OnSettingNo");
    // The root goes in as the panel and the card as the place for the controls. The returned
    // manager is not needed here.
    settingsPanelControls(scene, *d.root, *d.card, music, click);
    // Needs the close button, so it comes after it.
    kit::focusScope(*d.root, close);
    // The caller gets the root to show or hide the whole dialog.
    return SettingsPanel{d.root, coins};
}

}  // namespace game::layouts
