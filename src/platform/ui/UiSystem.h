// Lays out the UI of the current scene, routes pointers to widgets and paints.
//
// Each frame (the engine's UI phase): the canvases are laid out top-down in the
// 1280×720 reference frame scaled to the window height, each pointer that went
// down is given to the topmost widget under it (canvas groups may let it pass
// or stop it), drags and releases follow that pointer, the keyboard and gamepad
// focus moves (FocusNavigator), and toasts age. Painting happens later, when the
// window layer asks for it; headless runs never paint and lay out only when a
// pointer or the focus needs it.
#pragma once

#include "platform/core/System.h"
#include "platform/ui/Color.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Toasts.h"

#include <glm/vec2.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
class Component;
class GameObject;
class Scene;
}  // namespace platform

namespace platform::ui {

class Painter;
class PointerTarget;

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

class UiSystem : public System {
public:
    explicit UiSystem(bool painting) : painting_(painting) {}

    Toasts& toasts() { return toasts_; }
    FocusNavigator& focus() { return focus_; }
    const FocusNavigator& focus() const { return focus_; }

    void onUi(Engine& engine) override;
    void onSceneUnloading(Engine& engine, Scene& scene) override;
    // Draws the current layout and the toasts.
    void paint(Painter& painter) const;

    // Whether an object's widgets take input: active, and every canvas group
    // above allows interaction.
    static bool interactableInHierarchy(const GameObject& object);
    // Computes the layout now (tests, and the automation's pointer actions).
    void layout(Scene& scene, glm::vec2 windowSize);
    // The topmost widget that would take a press at this window position.
    Component* widgetAt(glm::vec2 position) const;
    float scale() const { return scale_; }

    struct Node {
        GameObject* object;
        Rect rect;
        glm::vec2 scale;
        float alpha;
        bool interactable;
        bool blocks;
        Color tint;
    };
    const std::vector<Node>& nodes() const { return nodes_; }

private:
    void visit(GameObject& object, const Rect& parentRect, glm::vec2 parentScale, float alpha,
               bool interactable, bool blocks);
    void routePointers(Engine& engine);

    bool painting_;
    Toasts toasts_;
    FocusNavigator focus_;
    std::vector<Node> nodes_;
    std::unordered_map<const GameObject*, std::size_t> nodeOf_;
    glm::vec2 windowSize_{kReferenceWidth, kReferenceHeight};
    float scale_ = 1.0f;
    struct Capture {
        std::weak_ptr<Component> target;
    };
    std::unordered_map<int, Capture> captures_;
};

}  // namespace platform::ui
