#include "game/scenes/gameplay/GamePlayPanels.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

Dialog dialog(Parts& parts, const std::string& name, glm::vec2 size, Color accent,
              const std::string& title, const std::string& body) {
    // The menus' dialog, so the keyboard and the gamepad reach these buttons too.
    const kit::Dialog d =
        kit::dialog(parts.scene, name, parts.canvas.get(),
                    kit::DialogDef{.title = title, .body = body, .size = size, .accent = accent});
    return Dialog{d.root, d.card};
}

}  // namespace game::layouts::gameplay
