/*
 * Moves a keyboard and gamepad focus among buttons and sliders and draws a ring round it. update()
 * turns the input into one direction or a confirm, builds a candidate list from the laid-out
 * nodes, repairs a focus that has stopped qualifying, and then moves it, presses a button or steps
 * a slider. Candidates hold raw pointers and serve a single pass; between frames the focus is a
 * weak pointer, kept with the last centre and scope. paint() uses the pulse value that update()
 * stored.
 */
#include "platform/ui/FocusNavigator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Painter.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform::ui {

namespace {

using Direction = FocusNavigator::Direction;

// Screen axes: y grows downwards, so Up is negative. None gives a zero vector, with which pick()
// finds nothing, because each distance ahead is then 0.
glm::vec2 unit(Direction d) {
    switch (d) {
        case Direction::Left:
            return {-1, 0};
        case Direction::Right:
            return {1, 0};
        case Direction::Up:
            return {0, -1};
        case Direction::Down:
            return {0, 1};
        case Direction::None:
            break;
    }
    return {0, 0};
}

// When several directions are pressed in one frame, the order of these tests decides: left, right,
// up, down.
Direction pressedDirection(const Input& in) {
    if (in.keyPressed(Key::Left) || in.gamepadPressed(GamepadButton::DpadLeft))
        return Direction::Left;
    if (in.keyPressed(Key::Right) || in.gamepadPressed(GamepadButton::DpadRight))
        return Direction::Right;
    if (in.keyPressed(Key::Up) || in.gamepadPressed(GamepadButton::DpadUp)) return Direction::Up;
    if (in.keyPressed(Key::Down) || in.gamepadPressed(GamepadButton::DpadDown))
        return Direction::Down;
    return Direction::None;
}

Direction heldButtons(const Input& in) {
    if (in.key(Key::Left) || in.gamepadButton(GamepadButton::DpadLeft)) return Direction::Left;
    if (in.key(Key::Right) || in.gamepadButton(GamepadButton::DpadRight)) return Direction::Right;
    if (in.key(Key::Up) || in.gamepadButton(GamepadButton::DpadUp)) return Direction::Up;
    if (in.key(Key::Down) || in.gamepadButton(GamepadButton::DpadDown)) return Direction::Down;
    return Direction::None;
}

// The larger axis alone must reach the threshold of 0.55, and a tie goes sideways: (0.6, -0.5) is
// Right, while (0.4, 0.4) is None.
Direction stickDirection(const Input& in) {
    const float x = in.gamepadAxis(GamepadAxis::LeftX), y = in.gamepadAxis(GamepadAxis::LeftY);
    if (std::max(std::abs(x), std::abs(y)) < FocusNavigator::kStickThreshold)
        return Direction::None;
    if (std::abs(x) >= std::abs(y)) return x < 0 ? Direction::Left : Direction::Right;
    return y < 0 ? Direction::Up : Direction::Down;
}

// The nearest enabled scope, starting at the object itself. A disabled scope is passed over and
// the search goes on through the parents.
FocusScope* scopeOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* scope = o->get<FocusScope>(); scope && scope->enabled()) return scope;
    return nullptr;
}

}  // namespace

// Two eased halves of 550 ms, from 0 to 1 and back, so the end meets the start when update() wraps
// the time at 1100 ms.
FocusNavigator::FocusNavigator()
    : pulse_(tweeny::from(0.0f)
                 .to(1.0f)
                 .during(kPulseMs / 2)
                 .via(tweeny::easing::sinusoidalInOut)
                 .to(0.0f)
                 .during(kPulseMs / 2)
                 .via(tweeny::easing::sinusoidalInOut)) {
}

// Lowest score wins, and on a tie the earlier index. Going Right from (0, 0), a centre at (100, 0)
// scores 100 and one at (60, 20) scores 60 + 2.5 * 20 = 110, so the farther but straight one is
// taken. One at (20, 70) is dropped, since 70 is more than 3 * 20.
std::optional<std::size_t> FocusNavigator::pick(glm::vec2 from, Direction direction,
                                                const std::vector<glm::vec2>& centres) {
    const glm::vec2 axis = unit(direction);
    std::optional<std::size_t> best;
    float bestScore = 0.0f;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const glm::vec2 d = centres[i] - from;
        const float along = glm::dot(d, axis);
        if (along < 1.0f) continue;  // behind, or level with, the focus
        // The cross product with a unit axis is the distance sideways from the line of travel.
        const float aside = std::abs(d.x * axis.y - d.y * axis.x);
        if (aside > 3.0f * along) continue;  // more beside than ahead: another direction's
        const float score = along + 2.5f * aside;
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// A focus whose widget is gone or not alive reads as none; focus_ itself is not cleared here.
Component* FocusNavigator::focused() const {
    auto b = focus_.lock();
    return b && b->alive() ? b.get() : nullptr;
}

void FocusNavigator::forgetScene() {
    focus_.reset();
    // This is a raw pointer used only for comparison; cleared, it cannot match a new scope that
    // happens to get the old one's address.
    lastScope_ = nullptr;
    // A direction still held now counts as newly held, so the first-repeat delay starts over.
    repeating_ = Direction::None;
}

FocusNavigator::Direction FocusNavigator::readDirection(const Input& in, float realDelta) {
    // Most frames bring no press at all (a level's held arrows).
    Direction fired = in.anyButtonEdge() ? pressedDirection(in) : Direction::None;
    const Direction stick = stickDirection(in);
    // The stick fires only when its direction changes, like the edge of a button, and a button
    // pressed in the same frame goes first.
    if (stick != stick_ && stick != Direction::None && fired == Direction::None) fired = stick;
    stick_ = stick;

    const Direction buttons = heldButtons(in);
    const Direction held = buttons != Direction::None ? buttons : stick;
    // A press, or a change in what is held, restarts the clock. Holding Right fires on the press
    // and then about 0.45, 0.59 and 0.73 s after it.
    if (held != repeating_ || fired != Direction::None) {
        repeating_ = held;
        heldFor_ = 0.0f;
        nextRepeat_ = kFirstRepeat;
    } else if (held != Direction::None) {
        heldFor_ += realDelta;
        if (heldFor_ >= nextRepeat_) {
            // Counted from the previous due time, not from heldFor_, so uneven frames do not slow
            // the pace. One call yields at most one repeat.
            nextRepeat_ += kRepeatInterval;
            fired = held;
        }
    }
    return fired;
}

std::vector<FocusNavigator::Candidate> FocusNavigator::candidates(const UiSystem& ui) const {
    std::vector<Candidate> out;
    std::unordered_map<const FocusScope*, std::size_t> scopeOrder;
    const auto& nodes = ui.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const UiSystem::Node& n = nodes[i];
        if (!n.object->alive()) continue;
        // A scope's order is the index of its node, so one laid out later counts as higher. This
        // comes before the widget tests because the scope's object may hold no widget itself.
        if (auto* scope = n.object->get<FocusScope>(); scope && scope->enabled())
            scopeOrder.emplace(scope, i);
        auto* button = n.object->get<Button>();
        auto* slider = button ? nullptr : n.object->get<Slider>();
        Component* widget = button ? static_cast<Component*>(button) : slider;
        if (!widget || !widget->enabled() || !n.interactable) continue;
        if (button ? !button->interactable() : !slider->interactable) continue;
        FocusScope* scope = scopeOf(*n.object);
        if (!scope) continue;
        // Covered, or not taking presses here; the focused control stays on while an
        // animation (a pop-in, a pulse) carries its middle away for a moment.
        if (ui.widgetAt(n.rect.center()) != widget && widget != focused()) continue;
        // A scope whose node has not come by yet counts as 0, the lowest.
        const auto order = scopeOrder.find(scope);
        out.push_back(Candidate{widget, button, slider, n.rect, scope,
                                order == scopeOrder.end() ? 0 : order->second});
    }
    return out;
}

std::vector<Component*> FocusNavigator::focusable(const UiSystem& ui) const {
    std::vector<Component*> out;
    for (const Candidate& c : candidates(ui))
        out.push_back(c.widget);
    return out;
}

bool FocusNavigator::focusIsCandidate(const std::vector<Candidate>& list) const {
    // The focus must be in the topmost scope that has buttons: under an open dialog
    // (a scope of its own) it is not.
    const Component* f = focused();
    std::size_t top = 0;
    for (const Candidate& c : list)
        top = std::max(top, c.scopeOrder);
    return f && std::any_of(list.begin(), list.end(), [&](const Candidate& c) {
               return c.widget == f && c.scopeOrder == top;
           });
}

// Also notes the widget in its scope, for a later return from another scope, and the centre and
// scope from which refocus() looks for a replacement.
void FocusNavigator::setFocus(const Candidate& c) {
    std::shared_ptr<Component> shared = c.widget->shared_from_this();
    focus_ = shared;
    c.scope->remembered = shared;
    lastCentre_ = c.rect.center();
    lastScope_ = c.scope;
}

void FocusNavigator::refocus(const std::vector<Candidate>& list) {
    if (list.empty()) {
        focus_.reset();
        return;
    }
    std::size_t top = 0;
    for (const Candidate& c : list)
        top = std::max(top, c.scopeOrder);
    // An expired pointer, or a control that is not a candidate in the top scope, gives null, so
    // the next choice is tried.
    const auto inTop = [&](const std::weak_ptr<Component>& wanted) -> const Candidate* {
        auto w = wanted.lock();
        for (const Candidate& c : list)
            if (c.scopeOrder == top && w && c.widget == w.get()) return &c;
        return nullptr;
    };
    const Candidate* first = nullptr;
    const Candidate* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const Candidate& c : list) {
        if (c.scopeOrder != top) continue;
        if (!first) first = &c;
        const float d = glm::length(c.rect.center() - lastCentre_);
        if (!nearest || d < nearestDistance) {
            nearest = &c;
            nearestDistance = d;
        }
    }
    // Distance from the old place only counts within the same scope. After forgetScene()
    // lastScope_ is null, so a new scene takes the other path. `first` is set by now: the list is
    // not empty and top is the order of one of its members.
    if (first->scope == lastScope_) {
        setFocus(*nearest);
        return;
    }
    const Candidate* chosen = inTop(first->scope->remembered);
    if (!chosen) chosen = inTop(first->scope->preferred);
    setFocus(chosen ? *chosen : *first);
}

// Expects the focus to be in the list, as update() ensures by repairing it first; otherwise the
// search would start from (0, 0).
const FocusNavigator::Candidate* FocusNavigator::neighbour(const std::vector<Candidate>& list,
                                                           Direction direction,
                                                           const Rect* stop) const {
    const Component* f = focused();
    glm::vec2 from{0.0f};
    std::vector<glm::vec2> centres;
    std::vector<const Candidate*> others;
    for (const Candidate& c : list) {
        if (c.widget == f) {
            from = c.rect.center();
            continue;
        }
        centres.push_back(c.rect.center());
        others.push_back(&c);
    }
    // The two vectors run in parallel. The stop goes in as a null entry, so when pick() prefers it
    // the move ends with no target.
    if (stop) {
        centres.push_back(stop->center());
        others.push_back(nullptr);
    }
    const auto i = pick(from, direction, centres);
    return i ? others[*i] : nullptr;
}

// Any direction but Left is taken as Right, so this is for sideways moves only. An arrow that does
// take presses gives nothing here, as it can be a candidate itself.
std::optional<Rect> FocusNavigator::idleArrow(const UiSystem& ui, const Candidate& current,
                                              Direction direction) {
    const std::shared_ptr<Button> arrow =
        (direction == Direction::Left ? current.scope->leftPresses : current.scope->rightPresses)
            .lock();
    if (!arrow || arrow->interactable() || !arrow->alive()) return std::nullopt;
    for (const UiSystem::Node& n : ui.nodes())
        if (n.object == &arrow->gameObject()) return n.rect;
    return std::nullopt;  // hidden: not in the way
}

bool FocusNavigator::pressesInstead(const Candidate& current, const Candidate* target,
                                    Direction direction) {
    if (!target || !target->button) return false;
    const std::weak_ptr<Button>& arrow =
        direction == Direction::Left ? current.scope->leftPresses : current.scope->rightPresses;
    // target->button is not null here, so an arrow that is unset or gone never matches.
    if (arrow.lock().get() != target->button) return false;
    target->button->click();
    return true;
}

void FocusNavigator::update(Engine& engine, UiSystem& ui, bool laidOut) {
    const Input& in = engine.input();
    for (const Pointer& p : in.pointers())
        if (p.pressed) visible_ = false;
    // Read each frame, even with the ring hidden, because it keeps the stick's last direction and
    // the hold time up to date.
    const Direction direction = readDirection(in, engine.time().unscaledDeltaTime);
    const bool confirm =
        in.anyButtonEdge() && (in.keyPressed(Key::Enter) || in.gamepadPressed(GamepadButton::A));
    const bool asked = direction != Direction::None || confirm;
    // Each move starts the ring at rest, where the eye is going.
    shownFor_ = asked ? 0.0 : shownFor_ + engine.time().unscaledDeltaTime;
    // A visible ring carries on without input, so a focus that stops qualifying is replaced in the
    // same frame.
    if (!asked && !visible_) return;
    // A scene without a scope (the level) has no focus and no ring to pulse; the ring
    // stays "shown" for the next scope, as it does from one menu to the next.
    if (engine.services().state<ActiveFocusScopes>().count == 0) {
        focus_.reset();
        return;
    }
    // The ring's pulse, for as long as the ring is shown.
    ringOut_ = pulse_.seek(static_cast<std::int32_t>(std::fmod(shownFor_ * 1000.0, kPulseMs)));

    // candidates() reads rects and nodes, which must be current; a caller that has already laid
    // out saves the second pass.
    if (!laidOut) ui.layout(engine.scene(), in.windowSize());
    const std::vector<Candidate> list = candidates(ui);
    if (list.empty()) {
        // lastCentre_ and lastScope_ stay, so when the same scope has candidates again the focus
        // resumes near its old place.
        focus_.reset();
        return;
    }
    const bool wasValid = focusIsCandidate(list);
    if (!wasValid) refocus(list);
    const Candidate* current = nullptr;
    for (const Candidate& c : list)
        if (c.widget == focused()) current = &c;
    // Follows a control that moves, so a replacement is sought from where it was last seen.
    if (current) lastCentre_ = current->rect.center();
    const bool sideways = direction == Direction::Left || direction == Direction::Right;
    const bool stepsSlider = sideways && current && current->slider;
    const std::optional<Rect> stop =
        sideways && current ? idleArrow(ui, *current, direction) : std::nullopt;
    // Stays null when a slider takes the sideways move, which also keeps pressesInstead() from
    // acting.
    const Candidate* target = direction != Direction::None && !stepsSlider
                                  ? neighbour(list, direction, stop ? &*stop : nullptr)
                                  : nullptr;
    // At once, ring or not: browsing needs no focus shown.
    if (sideways && current && pressesInstead(*current, target, direction)) return;
    if (!visible_) {
        // The first key only shows where the focus is.
        visible_ = true;
        return;
    }
    if (!wasValid) return;  // the focus just moved on its own: show it before acting
    if (stepsSlider) {
        current->slider->step(direction == Direction::Right ? 1 : -1);
    } else if (direction != Direction::None) {
        // With nothing in that direction the focus stays put; it does not wrap round.
        if (target) setFocus(*target);
    } else if (confirm && current && current->button) {
        // Confirm counts only without a direction, and a slider ignores it. The click comes last
        // because its handlers may change the UI that the candidates point into.
        current->button->click();
    }
}

void FocusNavigator::paint(Painter& painter, const UiSystem& ui) const {
    const Component* f = focused();
    if (!visible_ || !f) return;
    for (const UiSystem::Node& n : ui.nodes()) {
        // A focused widget that has no node in the layout gets no ring.
        if (n.object != &f->gameObject()) continue;
        const float s = ui.scale();
        // The gap runs from 6 to 10 units with the pulse: half way out at a scale of 2 it is (6 +
        // 2) * 2 = 16.
        const float pad = (6.0f + 4.0f * ringOut_) * s;
        const Color ring = palette::yellow;
        const Color edge(0.05f, 0.07f, 0.15f, 0.9f);
        const Image* image = n.object->get<Image>();
        if (image && image->def().shape == Shape::Circle) {
            const float r = std::min(n.rect.width(), n.rect.height()) * 0.5f + pad;
            // The dark edge lies slightly further out and is drawn first, so the yellow ring stays
            // on top of it.
            painter.strokeCircle(n.rect.center(), r + 2.5f * s, edge, 3.0f * s);
            painter.strokeCircle(n.rect.center(), r, ring, 5.0f * s);
        } else {
            const Rect r = n.rect.inset(-pad);
            // Capped at half the height, then widened by the gap, so the ring keeps the widget's
            // shape. With radius 20, scale 1, height 30 and a gap of 6 it is 15 + 6 = 21, half the
            // ring's height of 42.
            const float radius =
                image ? std::min(image->def().radius * n.scale.y, n.rect.height() * 0.5f) + pad
                      : pad;
            painter.strokeRect(r.inset(-2.5f * s), edge, radius + 2.5f * s, 3.0f * s);
            painter.strokeRect(r, ring, radius, 5.0f * s);
        }
        return;
    }
}

}  // namespace platform::ui
