/*
 * Turns fed events into per-frame input in two stages. Feeding updates held states, positions and
 * axes at once, but parks edges and scroll; latch() then moves the parked part into view and
 * empties the store, so an edge is seen for one frame. The name lookups are separate: they scan
 * constant tables and return an empty optional for an unknown name.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace platform {

namespace {
struct KeyName {
    std::string_view name;
    Key key;
};
// Matching is exact, including case. Two names may share a key, as "Enter" and "Return" do.
constexpr KeyName kKeyNames[] = {
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"Return", Key::Enter},
    {"Space", Key::Space},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"W", Key::W},
    {"A", Key::A},
    {"S", Key::S},
    {"D", Key::D},
    {"C", Key::C},
    {"P", Key::P},
    {"R", Key::R},
    {"M", Key::M},
    {"Q", Key::Q},
    {"E", Key::E},
    {"1", Key::Num1},
    {"2", Key::Num2},
    {"3", Key::Num3},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F11", Key::F11},
    {"F12", Key::F12},
};

constexpr std::pair<std::string_view, GamepadButton> kButtonNames[] = {
    {"A", GamepadButton::A},
    {"B", GamepadButton::B},
    {"X", GamepadButton::X},
    {"Y", GamepadButton::Y},
    {"Back", GamepadButton::Back},
    {"Start", GamepadButton::Start},
    {"LeftShoulder", GamepadButton::LeftShoulder},
    {"RightShoulder", GamepadButton::RightShoulder},
    {"DpadUp", GamepadButton::DpadUp},
    {"DpadDown", GamepadButton::DpadDown},
    {"DpadLeft", GamepadButton::DpadLeft},
    {"DpadRight", GamepadButton::DpadRight},
};

constexpr std::pair<std::string_view, GamepadAxis> kAxisNames[] = {
    {"LeftX", GamepadAxis::LeftX},
    {"LeftY", GamepadAxis::LeftY},
    {"RightX", GamepadAxis::RightX},
    {"RightY", GamepadAxis::RightY},
    {"LeftTrigger", GamepadAxis::LeftTrigger},
    {"RightTrigger", GamepadAxis::RightTrigger},
};

template <class E, std::size_t N>
std::optional<E> named(const std::pair<std::string_view, E> (&table)[N], std::string_view name) {
    for (const auto& [n, e] : table)
        if (n == name) return e;
    return std::nullopt;
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& k : kKeyNames)
        if (k.name == name) return k.key;
    return std::nullopt;
}

std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    return named(kButtonNames, name);
}

std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name) {
    return named(kAxisNames, name);
}

// Only a change of state makes an edge, so repeated down events for a held key add nothing. Down
// and up between two latches leave both next flags set and down false: the frame then shows a
// press and a release of a key that is not held.
void Input::apply(State& s, bool down) {
    if (down != s.down) edgesWaiting_ = true;
    if (down && !s.down) s.nextPressed = true;
    if (!down && s.down) s.nextReleased = true;
    s.down = down;
}

void Input::latch() {
    const auto promote = [](State& k) {
        k.pressed = std::exchange(k.nextPressed, false);
        k.released = std::exchange(k.nextReleased, false);
    };
    // Most frames neither bring an edge nor clear one shown in the last frame.
    if (edgesWaiting_ || edgesShown_) {
        for (auto& k : keys_)
            promote(k);
        for (auto& k : pads_)
            promote(k);
    }
    // edgesShown_ buys one more pass to clear old edges. A press before latch 5 is shown by it;
    // latch 6 runs the loops again and clears it; latch 7 skips them if nothing new came.
    edgesShown_ = std::exchange(edgesWaiting_, false);
    // A lifted finger stays one frame, released, and is forgotten after it.
    std::erase_if(pointers_, [](const Pointer& p) { return p.gone; });
    for (auto& p : pointers_)
        p.pressed = p.released = false;
    // Edges are matched by id, so one whose pointer was just erased has no effect.
    for (const auto& e : pointerEdges_) {
        for (auto& p : pointers_) {
            if (p.id != e.id) continue;
            p.pressed = p.pressed || e.pressed;
            p.released = p.released || e.released;
            p.gone = e.gone;
        }
    }
    pointerEdges_.clear();
    // Amounts fed since the last latch are summed; with none, the frame's scroll falls back to
    // zero.
    scroll_ = std::exchange(nextScroll_, 0.0f);
}

void Input::setKey(Key key, bool down) {
    apply(keys_[index(key)], down);
}

void Input::setGamepadButton(GamepadButton button, bool down) {
    apply(pads_[index(button)], down);
}

void Input::setGamepadAxis(GamepadAxis axis, float value) {
    axes_[index(axis)] = std::clamp(value, -1.0f, 1.0f);
}

// Keeps one record per id, so several events of a pointer between latches merge. The reference
// holds only until the next record is added.
Input::PointerEdges& Input::edgesOf(int id) {
    for (auto& e : pointerEdges_)
        if (e.id == id) return e;
    pointerEdges_.push_back(PointerEdges{id});
    return pointerEdges_.back();
}

void Input::setPointer(int id, glm::vec2 position, std::optional<bool> down) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) {
        // A new pointer starts as up, so a first event with down set still counts as a press
        // below.
        pointers_.push_back(Pointer{id, position, false, false, false});
        it = pointers_.end() - 1;
    }
    it->position = position;
    // An id fed again while its lifted entry is listed reuses that entry; left set, the flag would
    // make the next latch erase it.
    it->gone = false;
    // Without a value for down this is a plain move, and the held state stays.
    if (down && *down != it->down) {
        PointerEdges& e = edgesOf(id);
        (*down ? e.pressed : e.released) = true;
        it->down = *down;
    }
}

void Input::removePointer(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == id; });
    // An unknown id is ignored. A known one stays listed here, because erasing it at once would
    // leave latch() nothing to show the release on.
    if (it == pointers_.end()) return;
    PointerEdges& e = edgesOf(id);
    if (it->down) e.released = true;
    it->down = false;
    e.gone = true;
}

// The result points into the vector: feeding a new pointer or latching can invalidate it, so it
// should not be kept across frames.
const Pointer* Input::pointer(int id) const {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

}  // namespace platform
