// Scenes by name, and the two ways of loading one.
//
// A direct load replaces the current scene at the end of the current frame. An
// asynchronous load runs the scene's preparation (reading and parsing its data)
// on a worker thread, reports its progress as 0 to 0.9, and replaces the scene
// at the first frame end after the preparation finished; then it reports done
// (progress 1). Every load replaces the whole scene; objects marked to survive
// loads move over. There is no additive loading.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class Scene;

// Reports a preparation's progress from 0 to 1 (the loader scales it to 0..0.9).
using ProgressReporter = std::function<void(float)>;

struct SceneDef {
    std::string name;
    std::function<void(Scene&)> layout;
    // Optional; runs off the main thread and must not touch the engine.
    std::function<std::shared_ptr<const void>(const ProgressReporter&)> prepare;
};

class AsyncLoad {
public:
    explicit AsyncLoad(std::string scene) : scene_(std::move(scene)) {}
    const std::string& scene() const { return scene_; }
    float progress() const { return progress_.load(); }
    bool done() const { return done_.load(); }
    // True when the scene could not be loaded (unknown name, failed preparation).
    bool failed() const { return failed_.load(); }

private:
    friend class SceneLoader;
    std::string scene_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> prepared_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::shared_ptr<const void> data_;
    std::thread worker_;
};

class SceneLoader {
public:
    SceneLoader() = default;
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void add(SceneDef def);
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;
    const SceneDef* find(std::string_view name) const;

    // Replaces the scene at the end of this frame. An unknown name logs an error
    // and changes nothing.
    void load(std::string_view name);
    std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
    bool busy() const;

    // --- Engine side: the scene changes due at this frame end, in request order.
    struct Ready {
        const SceneDef* def;
        std::shared_ptr<const void> data;
        std::shared_ptr<AsyncLoad> op;  // null for a direct load
    };
    std::vector<Ready> takeReady();
    // Blocks until every preparation under way has finished (shutdown, tests).
    void joinAll();

private:
    std::vector<SceneDef> scenes_;
    struct Request {
        std::string name;
        std::shared_ptr<AsyncLoad> op;
    };
    std::vector<Request> requests_;
};

}  // namespace platform
