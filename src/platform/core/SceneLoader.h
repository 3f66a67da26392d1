// Scenes by name, and the two ways of loading one.
//
// A direct load replaces the current scene at the end of the current frame. An
// asynchronous load runs the scene's preparation (reading and building its data)
// on a worker thread, reports its progress as 0 to 0.9, and replaces the scene
// at the first frame end after the preparation finished; then it reports done
// (progress 1). A direct load prepares on the main thread, at the frame end.
// Every load replaces the whole scene; objects marked to survive loads move
// over. There is no additive loading.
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

using SceneData = std::shared_ptr<const void>;

struct SceneDef {
    std::string name;
    std::function<void(Scene&)> layout;
    // Optional; runs on the main thread when the load is asked for and says what
    // the preparation needs to know (the stored level, say).
    std::function<SceneData()> request{};
    // Optional; runs off the main thread with the request's answer and must not
    // touch the engine. Its result is the scene's prepared data.
    std::function<SceneData(const SceneData& request, const ProgressReporter&)> prepare{};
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
    SceneData data_;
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
    bool busy() const { return !requests_.empty(); }
    // A load of that scene was asked for and has not replaced the scene yet.
    bool pending(std::string_view name) const;

    // --- Engine side: the scene changes due at this frame end, in request order.
    struct Ready {
        const SceneDef* def;
        SceneData data;
        std::shared_ptr<AsyncLoad> op;  // null for a direct load
    };
    // Request and preparation at once, on this thread (direct loads, the first scene).
    static SceneData prepareNow(const SceneDef& def);
    std::vector<Ready> takeReady();
    // Blocks until every preparation under way has finished (shutdown, tests).
    void joinAll();

private:
    std::vector<SceneDef> scenes_;
    struct Request {
        std::string name;
        std::shared_ptr<AsyncLoad> op;
        SceneData request;  // direct loads: the answer captured when asked
    };
    std::vector<Request> requests_;
};

}  // namespace platform
