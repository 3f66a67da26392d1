// A horizontal slider from min to max; the keyboard and the gamepad move it when it has
// the focus (see FocusNavigator).
//
// Setting the value or the range from code clamps the value into the range and,
// when the value changed, notifies onValueChanged exactly as a drag does; the
// settings screens rely on this.
#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

namespace platform::ui {

struct SliderDef {
    float min = 0.0f;
    float max = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    Color track = palette::inkLight;
    Color fill = palette::orange;
    Color knob = palette::white;
};

class Slider : public Graphic, public PointerTarget {
public:
    explicit Slider(SliderDef def = {});

    Event onValueChanged;

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setValue(float value);
    void setMin(float min);
    void setMax(float max);
    // 0..1 position of the value in the range.
    float normalized() const;
    void setNormalized(float t) { setValue(min_ + (max_ - min_) * t); }
    // Moves the value by `steps` of a twentieth of the range (at least one whole number
    // on a whole-number slider), as the arrows and the d-pad do.
    void step(int steps);
    static constexpr float kKeySteps = 20.0f;

    bool interactable = true;

    void draw(Painter& painter, const DrawContext& context) override;
    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(int, glm::vec2 position) override { dragTo(position); }
    void onPointerDrag(int, glm::vec2 position) override { dragTo(position); }

private:
    void dragTo(glm::vec2 position);
    float clamped(float v) const;
    SliderDef def_;
    float min_, max_, value_;
};

}  // namespace platform::ui
