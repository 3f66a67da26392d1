// Shows or hides one object from a button, for hint panels and their close
// controls (a button can carry it besides its screen operation).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <memory>

namespace game {

class PanelToggle : public platform::Component {
public:
    std::shared_ptr<platform::GameObject> target;

    PanelToggle() {
        operation("Show", [this] {
            if (target) target->setActive(true);
        });
        operation("Hide", [this] {
            if (target) target->setActive(false);
        });
    }
};

}  // namespace game
