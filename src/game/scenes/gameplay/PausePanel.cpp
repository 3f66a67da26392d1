// The pause card: resume, restart and home, each bound to the HUD.
#include "game/play/UIManager.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/core/GameObject.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

kit::ObjectPtr buildPausePanel(Parts& parts) {
    const Dialog pause = dialog(parts, "pausePanel", {560, 440}, palette::white, "PAUSED", "");
    const struct {
        const char* name;
        const char* label;
        Icon icon;
        Color color;
        const char* op;
    } buttons[] = {{"resumeButton", "RESUME", Icon::Play, palette::green, "OnResume"},
                   {"restartButton", "RESTART", Icon::Restart, palette::orange, "OnRestart"},
                   {"homeButton", "HOME", Icon::Home, palette::blue, "OnHome"}};
    for (int i = 0; i < 3; ++i) {
        const auto& b = buttons[i];
        kit::button(parts.scene, b.name, pause.card.get(),
                    {.anchor = {0.5f, 0},
                     .pivot = {0.5f, 0},
                     .position = {0, 110.0f + static_cast<float>(i) * 100.0f},
                     .size = {340, 84}},
                    kit::ButtonStyle{.label = b.label, .icon = b.icon, .color = b.color}, parts.hud,
                    b.op);
    }
    parts.hud.pausePanel = pause.root;
    return pause.card;
}

}  // namespace game::layouts::gameplay
