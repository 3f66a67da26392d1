// The engine's service locator. main() creates every service, provides it here,
// and tears it down explicitly after the engine stops; nothing is created lazily.
#pragma once

#include <stdexcept>
#include <string>
#include <typeindex>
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
        entries_[std::type_index(typeid(T))] = &service;
    }
    template <class T>
    void withdraw() {
        entries_.erase(std::type_index(typeid(T)));
    }
    template <class T>
    T* find() const {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& get() const {
        if (T* t = find<T>()) return *t;
        throw MissingService(std::string("service not provided: ") + typeid(T).name());
    }

private:
    std::unordered_map<std::type_index, void*> entries_;
};

}  // namespace platform
