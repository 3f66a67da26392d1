// Marks a control of the vehicle's dashboard (the HUD's driving controls), so the game
// can find them and tell them apart: the gear shifter is a three-step scrollbar.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Scrollbar.h"

#include <memory>

namespace platform::vehicle {

class DashboardControl : public Component {
public:
    enum class Kind { GearShifter, Other };

    explicit DashboardControl(Kind kind = Kind::Other,
                              std::shared_ptr<ui::Scrollbar> scrollbar = nullptr)
        : kind(kind), scrollbar(std::move(scrollbar)) {}

    Kind kind;
    // The control's scrollbar, when it has one (the gear shifter does).
    std::shared_ptr<ui::Scrollbar> scrollbar;
};

}  // namespace platform::vehicle
