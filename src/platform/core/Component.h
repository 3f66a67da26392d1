// Components: the behaviour attached to a GameObject.
//
// Hook contracts (all on the main thread; a hook never sees an object vanish, as
// destruction is deferred to the end of the frame):
//
//  onCreate      once, the first time the object is active in the hierarchy: for
//                a scene's objects right after its layout ran, in layout order;
//                for objects instantiated later, when the instantiation ends.
//                Runs even when the component is disabled.
//  onActivate    right after onCreate, and each later time the component becomes
//                active and enabled. Creation and activation of one component run
//                back to back.
//  onDeactivate  each time it stops being active and enabled, and before
//                onDestroy when it is torn down while active.
//  onStart       once, before its first onUpdate or onPhysicsStep, after every
//                object of the scene has been created; only while enabled.
//  onUpdate      once per frame, after the physics steps.
//  onLateUpdate  once per frame, after the delayed calls and routines.
//  onPhysicsStep once per fixed physics step (0.02 s of game time), before the
//                simulation of that step. No steps run while the time scale is 0.
//                These three run in the order the components were added to their
//                objects (which is not the creation order when a creation hook
//                instantiates more objects); survivors of a scene load come first.
//  onTrigger*    after a physics step, for a trigger zone and what overlaps it:
//                Enter on the first step of an overlap, Stay every step of it
//                (the entering one included), Exit on the first step after it.
//  onCollisionEnter after a physics step in which two solid bodies start touching.
//  onApplicationPause when the window loses (true) or regains (false) focus.
//  onApplicationQuit once, before the engine shuts down.
//  onDestroy     once, when the object or component is destroyed or its scene is
//                replaced; only for components that were created.
//
// Hooks are public so the engine can tell at compile time which ones a class
// overrides and step only those; they are called by the engine, never by game code.
// A class that needs one of its per-frame hooks only in some configurations says so
// in its constructor (skipHooks), and is not stepped for it.
// An exception escaping a hook is logged with the class and hook, and the frame
// goes on.
#pragma once

#include "platform/core/Connection.h"
#include "platform/core/Contact.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class Engine;
class GameObject;
class Input;
class Scene;
class Transform;
struct Time;
template <class T>
class Routine;
class RoutineHandle;

namespace hooks {
enum : std::uint32_t {
    Update = 1u << 0,
    LateUpdate = 1u << 1,
    PhysicsStep = 1u << 2,
};
}

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // The scene of its object; the engine's current one once the object is gone.
    Scene& scene() const;
    // The engine its object was made in, for as long as that engine lives.
    Engine& engine() const;
    const Time& time() const;
    Input& input() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Both asked for every component on every hook dispatch: inline, defined in
    // GameObject.h, which has the owner's flags.
    inline bool isActiveAndEnabled() const;
    // False once the component or its object has been destroyed.
    inline bool alive() const;

    // The class name, for log lines.
    std::string typeName() const;

    // --- Operations: named public actions, the targets of button bindings and of
    // delayed calls. Register them in the constructor.
    void operation(std::string name, std::function<void()> action);
    void operation(std::string name, std::function<void(int)> action);
    bool hasOperation(std::string_view name) const;
    bool operationTakesArgument(std::string_view name) const;
    // Runs an operation; false (and an error line) when there is none by that name.
    bool call(std::string_view name, std::optional<int> argument = std::nullopt);

    // --- Delayed calls on game time, by operation name.
    void invoke(std::string_view operation, float delaySeconds);
    void invokeRepeating(std::string_view operation, float firstDelay, float interval);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // --- Routines owned by this component: they end when it is destroyed. The
    // routine runs at once until its first wait.
    RoutineHandle startRoutine(Routine<void> routine);
    void stopAllRoutines();

    // --- Subscriptions that end when this component is destroyed (its memory may
    // live on in a registered instance; its handlers must not run then):
    // `keep(lever->onValueChanged.connect([this] { ... }))`.
    void keep(Connection connection);

    // --- Engine hooks (see the contracts above).
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onDestroy() {}

protected:
    // Per-frame hooks (hooks::Update, ...) this instance overrides but will never need:
    // call it in the constructor, before the engine lists the component.
    void skipHooks(std::uint32_t unused) { skipped_ |= unused; }

private:
    friend class GameObject;
    friend class Scene;

    struct Operation {
        std::string name;
        std::function<void()> action;
        std::function<void(int)> actionWithArgument;
    };
    const Operation* findOperation(std::string_view name) const;
    void markDestroyed();

    std::shared_ptr<GameObject> owner_;
    Engine* engine_ = nullptr;
    std::vector<Operation> operations_;
    std::vector<Connection> kept_;
    std::uint32_t hooks_ = 0;
    std::uint32_t skipped_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingStart_ = false;
};

// The shared reference to a component, for registering it as a class's instance
// (`instance.set(self(this))`).
template <class T>
std::shared_ptr<T> self(T* component) {
    return std::static_pointer_cast<T>(component->shared_from_this());
}

namespace detail {
// Which per-frame hooks class T overrides, found at compile time.
template <class T>
constexpr std::uint32_t hookMaskOf() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), decltype(&Component::onUpdate)>)
        mask |= hooks::Update;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), decltype(&Component::onLateUpdate)>)
        mask |= hooks::LateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>)
        mask |= hooks::PhysicsStep;
    return mask;
}
}  // namespace detail

}  // namespace platform
