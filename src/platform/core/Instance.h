// A class's registered instance ("the controller registered last").
//
// The slot holds a shared reference: the component's memory lives until the slot
// is replaced, so its plain fields stay readable after its scene is gone, and
// alive() tells whether its object still exists. Slots are replaced, never cleared
// by game code; the engine resets every slot when it shuts down, so a new engine
// (a test, say) never sees the last one's components.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace platform {

class InstanceSlotBase {
public:
    InstanceSlotBase();
    virtual ~InstanceSlotBase();
    InstanceSlotBase(const InstanceSlotBase&) = delete;
    InstanceSlotBase& operator=(const InstanceSlotBase&) = delete;

    virtual void reset() = 0;

    // Empties every slot of the process.
    static void resetAll();
};

// Thrown when an empty slot is dereferenced: callers that may meet an empty slot
// test it first; everywhere else the engine's hook dispatch logs and survives it.
class MissingInstance : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Instance final : public InstanceSlotBase {
public:
    void set(std::shared_ptr<T> value) { ptr_ = std::move(value); }
    void reset() override { ptr_.reset(); }

    // Whether a component is registered at all (it may belong to a gone scene).
    explicit operator bool() const { return ptr_ != nullptr; }
    // Whether the registered component's object still exists.
    bool alive() const { return ptr_ && ptr_->alive(); }

    T* get() const { return ptr_.get(); }
    const std::shared_ptr<T>& shared() const { return ptr_; }
    T& operator*() const { return *require(); }
    T* operator->() const { return require(); }
    bool is(const T* other) const { return ptr_.get() == other; }

private:
    T* require() const {
        if (!ptr_)
            throw MissingInstance(std::string("no registered instance of ") + typeid(T).name());
        return ptr_.get();
    }
    std::shared_ptr<T> ptr_;
};

}  // namespace platform
