// What the player does this frame: keys, pointers (mouse and touches), gamepad.
//
// The window layer (or the automation, or a test) feeds events at any time; the
// engine latches them at the end of the frame's input phase, so everything fed
// since the last latch belongs to this frame. Game code only queries. "Pressed"
// and "released" hold for exactly one frame, even when a key went down and up
// between two frames.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

enum class Key : std::uint8_t {
    Escape,
    Enter,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    C,
    P,
    R,
    M,
    Q,
    E,
    Num1,
    Num2,
    Num3,
    F1,
    F2,
    F11,
    F12,
    Count
};

std::optional<Key> keyFromName(std::string_view name);

enum class GamepadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class GamepadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

// The names as the enumerators spell them ("DpadUp", "RightTrigger").
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name);
inline bool isTrigger(GamepadAxis axis) {
    return axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
}

// A mouse or a finger. The mouse is id 0; fingers get their own ids.
struct Pointer {
    int id = 0;
    glm::vec2 position{0.0f};  // window pixels, origin top left
    bool down = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    bool gone = false;      // lifted: forgotten after this frame
};

class Input {
public:
    // Makes what was fed since the last latch this frame's input; the engine calls
    // it once per frame, after the systems' input phase.
    void latch();

    // --- Feeding.
    void setKey(Key key, bool down);
    void setPointer(int id, glm::vec2 position, std::optional<bool> down = std::nullopt);
    void removePointer(int id);
    void setGamepadButton(GamepadButton button, bool down);
    void setGamepadAxis(GamepadAxis axis, float value);  // -1..1 (triggers 0..1)
    void setWindowSize(glm::vec2 size) { windowSize_ = size; }
    void addScroll(float amount) { nextScroll_ += amount; }

    // --- Queries.
    bool key(Key key) const { return keys_[index(key)].down; }
    bool keyPressed(Key key) const { return keys_[index(key)].pressed; }
    bool keyReleased(Key key) const { return keys_[index(key)].released; }
    bool gamepadButton(GamepadButton b) const { return pads_[index(b)].down; }
    bool gamepadPressed(GamepadButton b) const { return pads_[index(b)].pressed; }
    // Some key or gamepad button went down or up this frame; while false, no key or
    // button is pressed or released, so a caller can skip asking each one.
    bool anyButtonEdge() const { return edgesShown_; }
    float gamepadAxis(GamepadAxis axis) const { return axes_[static_cast<std::size_t>(axis)]; }
    bool gamepadConnected() const { return gamepadConnected_; }
    void setGamepadConnected(bool connected) { gamepadConnected_ = connected; }

    // The back key: Escape, or the gamepad's B or back button, went down this frame.
    bool backPressed() const {
        return keyPressed(Key::Escape) || gamepadPressed(GamepadButton::B) ||
               gamepadPressed(GamepadButton::Back);
    }

    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* pointer(int id) const;
    glm::vec2 windowSize() const { return windowSize_; }
    float scroll() const { return scroll_; }

private:
    struct State {
        bool down = false;
        bool pressed = false;
        bool released = false;
        bool nextPressed = false;
        bool nextReleased = false;
    };
    struct PointerEdges {
        int id;
        bool pressed = false;
        bool released = false;
        bool gone = false;
    };
    template <class E>
    static std::size_t index(E e) {
        return static_cast<std::size_t>(e);
    }
    void apply(State& s, bool down);
    PointerEdges& edgesOf(int id);

    std::array<State, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<State, static_cast<std::size_t>(GamepadButton::Count)> pads_{};
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes_{};
    std::vector<Pointer> pointers_;
    std::vector<PointerEdges> pointerEdges_;  // fed since the last latch
    glm::vec2 windowSize_{1280.0f, 720.0f};
    float scroll_ = 0.0f;
    float nextScroll_ = 0.0f;
    bool gamepadConnected_ = false;
    // A key or button went down or up since the last latch; the last latch showed one.
    bool edgesWaiting_ = false;
    bool edgesShown_ = false;
};

}  // namespace platform
