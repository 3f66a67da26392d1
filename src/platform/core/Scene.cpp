/*
 * Runs the life of a scene's objects: creation, start, per-frame hooks, destruction and the move
 * to a next scene. objects_ holds the owning references, while the hook lists and queues hold raw
 * pointers, so a component has to leave those lists before it is freed. Creation is held back
 * while a building section is open, and destruction is queued until flushDestroyed(). Hooks may
 * create or destroy further objects, which is why the passes move their queue aside or walk by
 * index.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {
namespace {

// Pre-order: an object, then its children in order.
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // Parents come before their children, which also sets the order of the hooks in destroyNow().
    out.push_back(&root);
    for (std::size_t i = 0; i < root.childCount(); ++i)
        collectSubtree(root.child(i), out);
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, std::shared_ptr<const void> preparedData)
    : engine_(&engine), name_(std::move(name)), prepared_(std::move(preparedData)) {
}

Scene::~Scene() {
    teardown();
}

std::shared_ptr<GameObject> Scene::create(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    objects_.push_back(object);
    if (parent) {
        object->transform().setParent(&parent->transform(), false);
        // The active check below must already reflect the new parent: a child of an inactive
        // object is not woken here.
        object->refreshActiveInHierarchy();
    }
    // Inside a section the object just waits in line; endBuilding() wakes it once its siblings and
    // references are set up.
    if (building())
        pendingCreation_.push_back(object.get());
    else if (object->activeInHierarchy())
        object->wake();
    return object;
}

std::shared_ptr<GameObject> Scene::instantiate(const Prefab& prefab, GameObject* parent) {
    std::shared_ptr<GameObject> root;
    ++buildDepth_;
    try {
        root = prefab.build(*this, parent);
    } catch (...) {
        // The depth has to drop on failure too, or building() would stay true and later objects
        // would never wake. Objects made before the throw remain in the scene.
        endBuilding();
        throw;
    }
    endBuilding();
    return root;
}

void Scene::build(const std::function<void(Scene&)>& fn) {
    ++buildDepth_;
    try {
        fn(*this);
    } catch (...) {
        endBuilding();
        throw;
    }
    endBuilding();
}

void Scene::endBuilding() {
    // Only the outermost section wakes objects: with two nested ones the depth goes 2 to 1 and
    // returns, then 1 to 0 and continues.
    if (--buildDepth_ > 0) return;
    // Objects made by the creation hooks below get a list of their own.
    std::vector<GameObject*> created = std::move(pendingCreation_);
    pendingCreation_.clear();
    // The state is checked again for each object, since a hook run earlier in this loop may have
    // deactivated or already woken it.
    for (GameObject* object : created)
        if (object->alive() && object->activeInHierarchy() && !object->woken_) object->wake();
}

void Scene::registerComponent(Component& c) {
    // hooks_ is a bit mask, so one component can sit in several lists. Call this once per scene,
    // as nothing here filters duplicates.
    if (c.hooks_ & hooks::Update) update_.push_back(&c);
    if (c.hooks_ & hooks::LateUpdate) lateUpdate_.push_back(&c);
    if (c.hooks_ & hooks::PhysicsStep) physicsStep_.push_back(&c);
}

void Scene::queueStart(Component& c) {
    // Keeps a component from being queued twice or started again.
    if (c.pendingStart_ || c.started_) return;
    c.pendingStart_ = true;
    pendingStart_.push_back(&c);
}

void Scene::destroy(GameObject& object) {
    if (!object.alive() || object.destroyPending_) return;
    // The flag makes repeated calls harmless; the hooks and the actual removal wait for the flush.
    object.destroyPending_ = true;
    destroyQueue_.push_back(&object);
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->alive() && o->name() == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAll(std::string_view name) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->alive() && o->name() == name) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->alive() && o->hasTag(tag)) out.push_back(o.get());
    return out;
}

void Scene::runStarts() {
    // Starts may activate objects that queue further starts; those run too.
    while (!pendingStart_.empty()) {
        // Moved aside because onStart may queue more components, which would invalidate the
        // iteration.
        std::vector<Component*> due = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : due) {
            // Cleared before the checks, so that a component skipped as inactive can be queued
            // again later.
            c->pendingStart_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            if (c->owner_->destroyPending()) continue;
            // Set before the hook: a start that throws is not repeated, and queueStart() called
            // from inside it does nothing.
            c->started_ = true;
            guarded(*c, "onStart", [&] { c->onStart(); });
        }
    }
}

void Scene::dispatch(const std::vector<Component*>& list, const char* hook,
                     void (Component::*fn)()) {
    // By index, re-read each time: a hook may add components (they start first).
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c->started_ && c->isActiveAndEnabled()) guarded(*c, hook, [&] { (c->*fn)(); });
    }
}

void Scene::dispatchToCreated(const char* hook, const std::function<void(Component&)>& fn) {
    // Walks the objects rather than the hook lists, so inactive and not yet started components are
    // told as well. The size is read anew, so objects added by a hook are reached too.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        // A copied reference, as a hook that creates objects can reallocate objects_.
        auto object = objects_[i];
        if (!object->alive()) continue;
        for (std::size_t j = 0; j < object->components_.size(); ++j) {
            auto c = object->components_[j];
            if (c->created_ && !c->destroyed_) guarded(*c, hook, [&] { fn(*c); });
        }
    }
}

void Scene::dispatchUpdate() {
    dispatch(update_, "onUpdate", &Component::onUpdate);
}

void Scene::dispatchLateUpdate() {
    dispatch(lateUpdate_, "onLateUpdate", &Component::onLateUpdate);
}

void Scene::dispatchPhysicsStep() {
    dispatch(physicsStep_, "onPhysicsStep", &Component::onPhysicsStep);
}

void Scene::dispatchApplicationPause(bool paused) {
    dispatchToCreated("onApplicationPause",
                      [paused](Component& c) { c.onApplicationPause(paused); });
}

void Scene::dispatchApplicationQuit() {
    dispatchToCreated("onApplicationQuit", [](Component& c) { c.onApplicationQuit(); });
}

void Scene::destroyMarked() {
    // Destruction hooks may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentRemovals_.empty()) {
        // Their delayed calls and routines go at the scheduler's next purge.
        engine_->scheduler().noteOwnersGone();
        // Single components go before whole objects; destroyNow() then skips those already
        // destroyed.
        std::vector<Component*> removals = std::move(componentRemovals_);
        componentRemovals_.clear();
        for (Component* c : removals) {
            if (c->destroyed_) continue;
            GameObject* owner = c->owner_.get();
            // Deactivation comes before onDestroy, the same order destroyNow() uses for whole
            // objects.
            if (owner) owner->deactivateComponent(*c);
            if (c->created_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
            c->markDestroyed();
        }
        std::vector<GameObject*> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : queue)
            if (o->alive()) destroyNow(*o);

        // Forget the dead: hook lists first, then the components themselves.
        auto dead = [](Component* c) { return c->destroyed_; };
        // These lists hold raw pointers and must let go before the references below are dropped.
        std::erase_if(update_, dead);
        std::erase_if(lateUpdate_, dead);
        std::erase_if(physicsStep_, dead);
        std::erase_if(pendingStart_, dead);
        for (Component* c : removals) {
            if (GameObject* owner = c->owner_.get()) {
                std::erase_if(owner->components_,
                              [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
            }
        }
        std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return !o->alive(); });
        // Cut object -> component references last, so that nothing the hook lists
        // pointed at is freed while listed. What others still reference stays
        // readable, inert and !alive().
        std::vector<std::shared_ptr<GameObject>> released = std::move(released_);
        released_.clear();
        for (auto& o : released)
            o->components_.clear();
    }
}

void Scene::destroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    // Keep every object of the subtree alive until its references are cut.
    for (GameObject* o : subtree)
        released_.push_back(o->shared_from_this());

    // The whole subtree sleeps before the first onDestroy, so a deactivation hook still finds the
    // other objects' components undestroyed, apart from those removed earlier.
    for (GameObject* o : subtree)
        if (o->woken_ && o->activeInHierarchy_) o->sleep();
    for (GameObject* o : subtree) {
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            auto c = o->components_[j];
            if (c->destroyed_) continue;
            // A component that was never created, for example on an object that stayed inactive,
            // gets no onDestroy but is still marked.
            if (c->created_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
            c->markDestroyed();
        }
    }
    // Unhooks the root from a parent that may live on; the links inside the subtree are then cut
    // directly.
    root.transform().setParent(nullptr, true);
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        o->scene_ = nullptr;
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
}

void Scene::teardown() {
    // Lets the destructor call this again after an explicit teardown.
    if (objects_.empty() && pendingStart_.empty()) return;
    // destroy() just queues, so objects_ does not change under this loop. A child queued after its
    // parent is already dead when its turn comes and is skipped.
    for (const auto& o : objects_)
        if (o->alive()) destroy(*o);
    // Roots first is enough: destroyNow takes whole subtrees.
    flushDestroyed();
    update_.clear();
    lateUpdate_.clear();
    physicsStep_.clear();
    pendingStart_.clear();
}

std::vector<std::shared_ptr<GameObject>> Scene::takeSurvivors() {
    std::vector<std::shared_ptr<GameObject>> survivors;
    for (const auto& o : objects_) {
        // Only roots are considered: a child moves with its root, and its own survivesLoads_ flag
        // has no effect here.
        if (!o->alive() || !o->survivesLoads_ || o->parent()) continue;
        std::vector<GameObject*> subtree;
        collectSubtree(*o, subtree);
        for (GameObject* s : subtree)
            survivors.push_back(s->shared_from_this());
    }
    auto moving = [&](Component* c) {
        for (const auto& s : survivors)
            if (c->owner_.get() == s.get()) return true;
        return false;
    };
    std::erase_if(update_, moving);
    std::erase_if(lateUpdate_, moving);
    std::erase_if(physicsStep_, moving);
    std::erase_if(pendingStart_, moving);
    // Once out of objects_, the survivors are not reached by this scene's teardown, so take them
    // before it runs.
    std::erase_if(objects_, [&](const std::shared_ptr<GameObject>& o) {
        return std::find(survivors.begin(), survivors.end(), o) != survivors.end();
    });
    return survivors;
}

void Scene::adopt(std::vector<std::shared_ptr<GameObject>> survivors) {
    for (auto& o : survivors) {
        o->scene_ = this;
        for (const auto& c : o->components_) {
            registerComponent(*c);
            if (c->activated_ && !c->started_) {
                // The flag may still be set from the old scene's queue, whose entry
                // takeSurvivors() erased. Left set, queueStart() would return at once and onStart
                // would never run. Components already started are not started again.
                c->pendingStart_ = false;
                queueStart(*c);
            }
        }
        objects_.push_back(std::move(o));
    }
}

std::string Scene::describeHook(const Component& c, const char* hook) {
    // Gives text such as "Door.onStart on 'Gate'", with ? for a component without an owner.
    const std::string object = c.owner_ ? c.owner_->name() : std::string("?");
    return fmt::format("{}.{} on '{}'", c.typeName(), hook, object);
}

}  // namespace platform
