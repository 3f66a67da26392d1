// One loaded scene: its objects in creation order and the per-frame hook lists.
//
// A scene is built by its layout function (SceneLoader) inside a building
// section: objects created there get their creation hooks only when the
// section ends, in creation order. Scene::instantiate opens the same kind of
// section for objects made at run time, so a template's objects are all wired
// before any of them is created; sections nest.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

// A template of objects, built on demand (a level, a vehicle).
struct Prefab {
    std::string name;
    std::function<std::shared_ptr<GameObject>(Scene&, GameObject* parent)> build;
};

class Scene {
public:
    Scene(Engine& engine, std::string name, std::shared_ptr<const void> preparedData = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    // Frames this scene has run to their end (0 until its first frame is over).
    std::uint64_t framesRun() const { return framesRun_; }

    // New object, a root or a child of parent. Hooks run when the enclosing
    // building section ends, or at once when created outside any section.
    std::shared_ptr<GameObject> create(std::string name, GameObject* parent = nullptr);
    // Builds a template inside a building section and creates its objects.
    std::shared_ptr<GameObject> instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    // Runs fn inside a building section (the layout of a whole scene, say).
    void build(const std::function<void(Scene&)>& fn);
    bool building() const { return buildDepth_ > 0; }

    // Deferred to the end of the frame; the subtree goes with it.
    void destroy(GameObject& object);

    // First live object with that name, in creation order, active or not.
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findAll(std::string_view name) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

    // Every live component of type T, in creation order of their objects.
    template <class T>
    std::vector<T*> componentsOf(bool includeInactive = true) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (const auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        }
        return out;
    }

    // Data the scene's preparation step made off the main thread (may be null).
    template <class T>
    std::shared_ptr<const T> prepared() const {
        return std::static_pointer_cast<const T>(prepared_);
    }

    // --- Engine side. The start and destruction passes run twice and once a frame and
    // find nothing to do in most; the question stays in the caller.
    void runPendingStarts() {
        if (!pendingStart_.empty()) runStarts();
    }
    void dispatchUpdate();
    void dispatchLateUpdate();
    void dispatchPhysicsStep();
    void dispatchApplicationPause(bool paused);
    void dispatchApplicationQuit();
    // Destroys what was marked during the frame.
    void flushDestroyed() {
        if (!destroyQueue_.empty() || !componentRemovals_.empty()) destroyMarked();
    }
    void countFrame() { ++framesRun_; }
    // Everything goes: deactivation and destruction hooks, then the references
    // between objects and components are cut.
    void teardown();
    // Hands the surviving root objects over for the next scene.
    std::vector<std::shared_ptr<GameObject>> takeSurvivors();
    void adopt(std::vector<std::shared_ptr<GameObject>> survivors);

    // Runs one hook of one component behind the exception boundary (Guard.h).
    template <class Fn>
    void guarded(Component& c, const char* hook, Fn&& fn);

private:
    friend class GameObject;

    void runStarts();
    void destroyMarked();
    void dispatch(const std::vector<Component*>& list, const char* hook, void (Component::*fn)());
    void dispatchToCreated(const char* hook, const std::function<void(Component&)>& fn);
    void registerComponent(Component& c);
    void queueStart(Component& c);
    void endBuilding();
    void destroyNow(GameObject& object);
    static std::string describeHook(const Component& c, const char* hook);

    Engine* engine_;
    std::string name_;
    std::shared_ptr<const void> prepared_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingCreation_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> update_;
    std::vector<Component*> lateUpdate_;
    std::vector<Component*> physicsStep_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentRemovals_;
    std::vector<std::shared_ptr<GameObject>> released_;
    int buildDepth_ = 0;
    std::uint64_t framesRun_ = 0;
    bool tornDown_ = false;
};

template <class Fn>
void Scene::guarded(Component& c, const char* hook, Fn&& fn) {
    platform::guarded([&] { return describeHook(c, hook); }, std::forward<Fn>(fn));
}

}  // namespace platform
