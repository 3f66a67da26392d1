// The engine's service locator, and the state the engine owns.
//
// Services: main() creates every service, provides it here, and tears it down
// explicitly after the engine stops; nothing of them is created lazily.
//
// State: plain records with defaults that hold for the whole run of one engine
// (the vehicle package's settings, the quality level, who has the gear keys).
// Each is made with its defaults the first time it is asked for and goes with
// the engine, like the registered instances, so a new engine (a test) always
// starts from the defaults. Main thread only.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>

namespace platform {

class MissingService : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Services {
public:
    template <class T>
    void provide(T& service) {
        entries_[&typeid(T)] = &service;
    }
    template <class T>
    void withdraw() {
        entries_.erase(&typeid(T));
    }
    template <class T>
    T* find() const {
        auto it = entries_.find(&typeid(T));
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& get() const {
        if (T* t = find<T>()) return *t;
        throw MissingService(std::string("service not provided: ") + typeid(T).name());
    }

    template <class T>
    T& state() {
        // No shared reference made and dropped: game code asks every frame.
        return *static_cast<T*>(stateSlot<T>().get());
    }
    // For a callback that may outlive the engine: it keeps a weak reference.
    template <class T>
    std::shared_ptr<T> sharedState() {
        return std::static_pointer_cast<T>(stateSlot<T>());
    }

private:
    template <class T>
    std::shared_ptr<void>& stateSlot() {
        auto& slot = states_[&typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return slot;
    }

    // By the address of the type's type_info, unique in our statically linked program:
    // hashing a type_index hashes the type's name, and game code asks every frame.
    std::unordered_map<const std::type_info*, void*> entries_;
    std::unordered_map<const std::type_info*, std::shared_ptr<void>> states_;
};

}  // namespace platform
