/*
 * Runs the creation, activation and deactivation of an object's components and queues their start.
 * Changes of the active flag and of the parent meet in refreshActiveInHierarchy(), which
 * recomputes the effective state, calls wake() or sleep() on a live object and recurses into the
 * children. Hooks run through the scene's guard and may change the object under the walk, so
 * wake() rechecks the state after creation.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {
}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (Transform* child : transform_.children()) {
        GameObject& o = child->gameObject();
        if (o.name_ == name) return &o;
        if (GameObject* found = o.findChild(name)) return found;
    }
    return nullptr;
}

void GameObject::surviveLoads() {
    if (transform_.parent()) transform_.setParent(nullptr, true);
    survivesLoads_ = true;
}

void GameObject::attach(std::shared_ptr<Component> component, std::uint32_t hooks) {
    if (destroyed_) {
        log::error("GameObject '{}': component added after destruction is ignored", name_);
        return;
    }
    // shared_from_this() needs a shared_ptr to hold this object already, so nothing can be
    // attached from the constructor.
    component->owner_ = shared_from_this();
    component->engine_ = scene_ ? &scene_->engine() : nullptr;
    component->hooks_ = hooks & ~component->skipped_;
    components_.push_back(component);
    if (scene_) scene_->registerComponent(*component);
    // A live, already created object creates a new component at once.
    if (scene_ && !scene_->building() && woken_ && activeInHierarchy_) {
        Component& c = *component;
        // Set before the hook runs, so a wake() triggered from inside onCreate does not create the
        // component again.
        c.created_ = true;
        scene_->guarded(c, "onCreate", [&] { c.onCreate(); });
        activateComponent(c);
    }
}

void GameObject::removeComponent(Component& component) {
    if (scene_) scene_->componentRemovals_.push_back(&component);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::onParentChanged() {
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const GameObject* p = parent();
    const bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    // Descendants depend on this object only through this flag, so an unchanged value ends the
    // walk: hiding a child of a hidden parent fires nothing.
    if (now == activeInHierarchy_) return;
    // Stored before the hooks and the recursion, because activateComponent() and the children read
    // it.
    activeInHierarchy_ = now;
    const bool live = scene_ && !scene_->building() && !destroyed_;
    if (live) {
        if (now)
            wake();
        else
            sleep();
    }
    // Copy: a hook may re-parent children.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children)
        child->gameObject().refreshActiveInHierarchy();
}

void GameObject::wake() {
    woken_ = true;
    // By index: creation hooks may add components, which are created in turn.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // The copied pointer keeps the component alive even if its hook changes the list.
        std::shared_ptr<Component> c = components_[i];
        if (c->destroyed_) continue;
        if (!c->created_) {
            c->created_ = true;
            scene_->guarded(*c, "onCreate", [&] { c->onCreate(); });
        }
        if (!activeInHierarchy_ || destroyed_ || !scene_) return;  // a hook hid or removed us
        activateComponent(*c);
    }
}

void GameObject::sleep() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        std::shared_ptr<Component> c = components_[i];
        deactivateComponent(*c);
    }
}

void GameObject::activateComponent(Component& c) {
    // activated_ pairs the hooks: onActivate cannot run again until deactivateComponent() has
    // cleared the flag.
    if (c.destroyed_ || !c.created_ || c.activated_ || !c.enabled_ || !activeInHierarchy_) return;
    c.activated_ = true;
    scene_->guarded(c, "onActivate", [&] { c.onActivate(); });
    // The hook may have detached the object, hence the second look at scene_. A component already
    // started is not queued again when it is shown again.
    if (!c.started_ && scene_) scene_->queueStart(c);
}

void GameObject::deactivateComponent(Component& c) {
    if (!c.activated_) return;
    c.activated_ = false;
    if (scene_) scene_->guarded(c, "onDeactivate", [&] { c.onDeactivate(); });
}

}  // namespace platform
