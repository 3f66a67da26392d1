// A named thing in a scene: a transform, a tag, an active flag and components.
//
// Objects are owned by their Scene and referenced through shared pointers, so a
// reference never dangles: after destruction an object is detached, inert and
// !alive(). Create objects with Scene::create or Scene::instantiate; destroy
// them with Scene::destroy (deferred to the end of the frame).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag) { tag_ = tag; }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    // Child objects in order.
    std::size_t childCount() const { return transform_.childCount(); }
    GameObject& child(std::size_t index) const { return transform_.child(index).gameObject(); }
    // The first descendant (depth first, in order) with this name, or nullptr.
    GameObject* findChild(std::string_view name) const;

    // Showing and hiding. Activation hooks fire for the whole subtree whose
    // activeInHierarchy changes.
    void setActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    bool alive() const { return !destroyed_; }
    bool destroyPending() const { return destroyPending_; }
    Scene* scene() const { return scene_; }

    // Moves with the engine to the next scene instead of being destroyed. Only
    // root objects survive loads; a child is made a root.
    void surviveLoads();
    bool survivesLoads() const { return survivesLoads_; }

    template <class T, class... Args>
    std::shared_ptr<T> add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "add<T>: T must be a Component");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        attach(component, detail::hookMaskOf<T>());
        return component;
    }

    // A class marked final is found by its exact type, without a dynamic cast: the UI
    // and the vehicle ask for their widgets every frame.
    template <class T>
    T* get() const {
        for (const auto& c : components_) {
            if constexpr (std::is_final_v<T>) {
                if (typeid(*c) == typeid(T) && !c->destroyed_) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    std::shared_ptr<T> getShared() const {
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c); t && !c->destroyed_) return t;
        return nullptr;
    }

    // Components of type T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }

    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = get<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Removes a component at the end of the frame (its onDestroy runs then).
    void removeComponent(Component& component);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void attach(std::shared_ptr<Component> component, std::uint32_t hooks);
    void onParentChanged();
    void refreshActiveInHierarchy();
    // Creation + activation for every component not yet created (and activation
    // for the others), when this object is live and active.
    void wake();
    void sleep();
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);

    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().collect<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool woken_ = false;  // components of this object have had their creation pass
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool survivesLoads_ = false;
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->alive() && owner_->activeInHierarchy();
}

inline bool Component::alive() const {
    return !destroyed_ && owner_ && owner_->alive();
}

}  // namespace platform
