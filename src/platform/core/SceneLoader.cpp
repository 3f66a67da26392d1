/*
 * Keeps the registered scenes and a queue of load requests, and hands out the prepared ones
 * through takeReady(). A plain load is prepared inside takeReady() on the calling thread, while an
 * asynchronous one is prepared on its own worker thread and collected when finished. In both cases
 * the scene's request step runs right away on the thread that asks for the load.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

SceneLoader::~SceneLoader() {
    joinAll();
}

void SceneLoader::add(SceneDef def) {
    if (has(def.name)) {
        log::error("SceneLoader: scene '{}' registered twice; keeping the first", def.name);
        return;
    }
    scenes_.push_back(std::move(def));
}

const SceneDef* SceneLoader::find(std::string_view name) const {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneDef& d) { return d.name == name; });
    return it == scenes_.end() ? nullptr : &*it;
}

bool SceneLoader::has(std::string_view name) const {
    return find(name) != nullptr;
}

std::vector<std::string> SceneLoader::names() const {
    std::vector<std::string> out;
    for (const auto& d : scenes_)
        out.push_back(d.name);
    return out;
}

void SceneLoader::load(std::string_view name) {
    if (!has(name)) {
        log::error("SceneLoader: no scene named '{}'", name);
        return;
    }
    const SceneDef* def = find(name);
    // The request data is taken now, though prepare runs later in takeReady().
    requests_.push_back(
        Request{std::string(name), nullptr, def->request ? def->request() : nullptr});
}

SceneData SceneLoader::prepareNow(const SceneDef& def) {
    // Bypasses the queue; an exception from prepare goes to the caller.
    const SceneData request = def.request ? def.request() : nullptr;
    return def.prepare ? def.prepare(request, [](float) {}) : nullptr;
}

std::shared_ptr<AsyncLoad> SceneLoader::loadAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>(std::string(name));
    const SceneDef* def = find(name);
    if (!def) {
        log::error("SceneLoader: no scene named '{}'", name);
        // An unknown name still yields a handle, already done and failed, so a caller polling it
        // does not wait forever.
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    if (def->prepare) {
        // Copied so that the worker does not touch the scene list.
        auto prepare = def->prepare;
        SceneData request = def->request ? def->request() : nullptr;
        // The raw pointer stays valid because the request queued below holds op until the worker
        // has been joined.
        AsyncLoad* raw = op.get();
        op->worker_ = std::thread([raw, prepare, request] {
            try {
                // Progress is scaled to leave the last tenth for takeReady(): a reported 0.5 shows
                // as 0.45.
                raw->data_ = prepare(
                    request, [raw](float p) { raw->progress_ = std::clamp(p, 0.0f, 1.0f) * 0.9f; });
            } catch (const std::exception& e) {
                log::error("SceneLoader: preparing '{}' failed: {}", raw->scene_, e.what());
                raw->failed_ = true;
            }
            // In this order: whoever sees the final 0.9 finds the data ready.
            raw->prepared_ = true;
            raw->progress_ = 0.9f;
        });
    } else {
        op->prepared_ = true;
        op->progress_ = 0.9f;
    }
    requests_.push_back(Request{std::string(name), op, nullptr});
    return op;
}

bool SceneLoader::pending(std::string_view name) const {
    return std::any_of(requests_.begin(), requests_.end(),
                       [name](const Request& r) { return r.name == name; });
}

std::vector<SceneLoader::Ready> SceneLoader::takeReady() {
    std::vector<Ready> ready;
    // An unfinished request stays queued without blocking later ones: with A still preparing and B
    // a plain load, this returns B alone.
    for (auto it = requests_.begin(); it != requests_.end();) {
        const SceneDef* def = find(it->name);
        if (!it->op) {
            SceneData data;
            try {
                data = def->prepare ? def->prepare(it->request, [](float) {}) : nullptr;
            } catch (const std::exception& e) {
                log::error("SceneLoader: preparing '{}' failed: {}", def->name, e.what());
                // A failed plain load has no handle to report through, so it is logged and
                // dropped.
                it = requests_.erase(it);
                continue;
            }
            ready.push_back(Ready{def, std::move(data), nullptr});
            it = requests_.erase(it);
            continue;
        }
        if (!it->op->prepared_) {
            ++it;
            continue;
        }
        // Not joinable when the scene had no prepare step. Joining also makes the worker's writes
        // visible before data_ is read.
        if (it->op->worker_.joinable()) it->op->worker_.join();
        if (it->op->failed_) {
            it->op->done_ = true;
        } else {
            ready.push_back(Ready{def, std::move(it->op->data_), it->op});
            it->op->progress_ = 1.0f;
            it->op->done_ = true;
        }
        it = requests_.erase(it);
    }
    return ready;
}

void SceneLoader::joinAll() {
    // Waits for each prepare to run to its end; destroying a std::thread that is still joinable
    // would terminate the program.
    for (auto& r : requests_)
        if (r.op && r.op->worker_.joinable()) r.op->worker_.join();
}

}  // namespace platform
