// A scrollbar: a handle along a track, value 0..1 from the start end. With a
// number of steps above 1 the value snaps to them (3 steps: 0, 0.5, 1). Setting
// the value from code notifies onValueChanged when it changed, like a drag.
#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

namespace platform::ui {

struct ScrollbarDef {
    float value = 0.0f;
    int steps = 0;         // 0: continuous
    bool vertical = true;  // start end at the top
    float handleSize = 0.34f;
    Color track = palette::inkLight;
    Color handle = palette::white;
};

class Scrollbar : public Graphic, public PointerTarget {
public:
    explicit Scrollbar(ScrollbarDef def = {});

    Event onValueChanged;

    float value() const { return value_; }
    void setValue(float value);
    int steps() const { return def_.steps; }
    void setSteps(int steps);
    bool interactable = true;

    void draw(Painter& painter, const DrawContext& context) override;
    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(int pointer, glm::vec2 position) override;
    void onPointerDrag(int pointer, glm::vec2 position) override;

private:
    float snapped(float v) const;
    float valueAt(glm::vec2 position) const;
    ScrollbarDef def_;
    float value_ = 0.0f;
    float grab_ = 0.0f;  // where on the handle the pointer took it
};

}  // namespace platform::ui
