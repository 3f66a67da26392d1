// Keyboard and gamepad focus for the buttons and sliders of the active FocusScopes.
//
// Each UI phase, after the pointers: the arrows, the d-pad and the left stick
// (held: repeated after 0.45 s, then every 0.14 s of real time) move the focus
// to the nearest control in that direction; Enter or the gamepad's A presses the
// focused button as a click would. On a focused slider left and right move its
// knob instead (a twentieth of the range a step), up and down leave it. The first
// of these inputs only shows the focus; a pointer press hides it again (the mouse
// took over).
//
// A button or a slider can take the focus when it is active and interactable, sits inside
// an enabled FocusScope and would take a pointer press at its centre, so a
// dialog over the screen keeps the focus among its own buttons. When the
// focused button stops qualifying, the focus stays in its scope if that is still
// the topmost one with buttons, on the one nearest to where it was (a buy button
// that takes the place of a drive button); otherwise it goes to the topmost such
// scope: to the button that scope had focused last, else to its preferred one,
// else to its first in layout order. Scenes without a scope (the level, where
// the arrows drive) have no focus. A scope may name a button for left and one for right
// (the garage's arrows beside its drive button): a sideways move that would put the
// focus on that button presses it instead, at once and repeating while held, and the
// focus stays where it was.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Tween.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Engine;
class GameObject;
class Input;
}  // namespace platform

namespace platform::ui {

class FocusScope;
class Painter;
class UiSystem;

class FocusNavigator {
public:
    static constexpr float kFirstRepeat = 0.45f;
    static constexpr float kRepeatInterval = 0.14f;
    static constexpr float kStickThreshold = 0.55f;
    // The ring breathes out and back in this long, so it reads as the focus even round
    // a button whose own yellow edge says it is selected.
    static constexpr int kPulseMs = 1100;

    FocusNavigator();

    enum class Direction { None, Left, Right, Up, Down };

    // One UI phase; lays the scene out through ui when it must look at rects.
    void update(Engine& engine, UiSystem& ui, bool laidOut);
    // The scene is going: the focus goes with it (whether it shows stays).
    void forgetScene();

    // The focused button or slider, if any.
    Component* focused() const;
    bool visible() const { return visible_; }
    // The controls that can take the focus now, in layout order (after a layout).
    std::vector<Component*> focusable(const UiSystem& ui) const;

    // The ring round the focused button, drawn over the UI.
    void paint(Painter& painter, const UiSystem& ui) const;

    // The best candidate from `from` towards `direction` (index into centres), if any:
    // the nearest along the direction, with sideways distance counting more, among
    // those no more than three times as far aside as ahead.
    static std::optional<std::size_t> pick(glm::vec2 from, Direction direction,
                                           const std::vector<glm::vec2>& centres);

private:
    struct Candidate {
        Component* widget;
        Button* button;  // one of the two is set
        Slider* slider;
        Rect rect;
        FocusScope* scope;
        std::size_t scopeOrder;
    };
    Direction readDirection(const Input& input, float realDelta);
    std::vector<Candidate> candidates(const UiSystem& ui) const;
    bool focusIsCandidate(const std::vector<Candidate>& list) const;
    void refocus(const std::vector<Candidate>& list);
    void setFocus(const Candidate& c);
    // The control a move in this direction reaches from the focus, if any. A move whose
    // nearest stop is `stop` (a control that takes no presses now) reaches nothing.
    const Candidate* neighbour(const std::vector<Candidate>& list, Direction direction,
                               const Rect* stop = nullptr) const;
    // Where the current scope's arrow for a sideways move stands while it takes no
    // presses (the last car's "next"), so that the move stops at it instead of jumping
    // past it to whatever lies beyond.
    static std::optional<Rect> idleArrow(const UiSystem& ui, const Candidate& current,
                                         Direction direction);
    // Presses target instead of focusing it when it is the current scope's arrow for a
    // sideways move.
    static bool pressesInstead(const Candidate& current, const Candidate* target,
                               Direction direction);

    std::weak_ptr<Component> focus_;
    // Where the focus was last seen, and in which scope.
    glm::vec2 lastCentre_{0.0f};
    const FocusScope* lastScope_ = nullptr;
    bool visible_ = false;
    Direction stick_ = Direction::None;
    Direction repeating_ = Direction::None;
    float heldFor_ = 0.0f;
    float nextRepeat_ = kFirstRepeat;
    tweeny::tween<float> pulse_;  // 0..1..0: how far the ring stands out
    double shownFor_ = 0.0;       // real seconds since the ring last moved
    float ringOut_ = 0.0f;
};

}  // namespace platform::ui
