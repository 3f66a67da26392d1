// Fades, freezes or lets clicks through a whole subtree of the UI.
#pragma once

#include "platform/core/Component.h"

namespace platform::ui {

struct CanvasGroupDef {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup final : public Component {
public:
    explicit CanvasGroup(CanvasGroupDef def = {})
        : alpha(def.alpha), interactable(def.interactable), blocksRaycasts(def.blocksRaycasts) {}
    float alpha;
    bool interactable;
    bool blocksRaycasts;
};

}  // namespace platform::ui
