/*
 * Gives a component its way to the engine, its on/off switch, its named operations and its delayed
 * calls. Clocks, input and the scheduler are all reached through engine(), which throws until the
 * component has been given one. call() looks an operation up in operations_ and runs it, while the
 * invoke and routine methods pass the work to the scheduler with this component as the owner. Once
 * markDestroyed() has set destroyed_, setEnabled() runs no hooks and keep() takes no more
 * subscriptions.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

Scene& Component::scene() const {
    if (owner_ && owner_->scene()) return *owner_->scene();
    return engine().scene();
}

Engine& Component::engine() const {
    if (!engine_) throw std::logic_error(typeName() + " was never added to an object");
    return *engine_;
}

const Time& Component::time() const {
    return engine().time();
}

Input& Component::input() const {
    return engine().input();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored in any case, but without an owner or a scene, after destruction, or while
    // the scene is still building, the change runs no activation or deactivation here.
    if (!owner_ || destroyed_ || !owner_->scene() || owner_->scene()->building()) return;
    if (enabled)
        owner_->activateComponent(*this);
    else
        owner_->deactivateComponent(*this);
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must go back through free, not
    // delete. On failure the mangled name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The namespace says nothing in a log line.
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

void Component::operation(std::string name, std::function<void()> action) {
    operations_.push_back(Operation{std::move(name), std::move(action), {}});
}

void Component::operation(std::string name, std::function<void(int)> action) {
    operations_.push_back(Operation{std::move(name), {}, std::move(action)});
}

// Gives the first match, so a second operation registered under the same name is never reached.
// The pointer lasts only until the next registration, which may reallocate operations_.
const Component::Operation* Component::findOperation(std::string_view name) const {
    auto it = std::find_if(operations_.begin(), operations_.end(),
                           [&](const Operation& op) { return op.name == name; });
    return it == operations_.end() ? nullptr : &*it;
}

bool Component::hasOperation(std::string_view name) const {
    return findOperation(name);
}

bool Component::operationTakesArgument(std::string_view name) const {
    const Operation* op = findOperation(name);
    return op && op->actionWithArgument;
}

bool Component::call(std::string_view name, std::optional<int> argument) {
    const Operation* op = findOperation(name);
    if (!op) {
        log::error("{}: no operation '{}'", typeName(), name);
        return false;
    }
    // Each registration fills one of the two functions, and that decides the form of the call. An
    // argument passed to an operation that takes none is ignored.
    if (op->actionWithArgument) {
        if (!argument) {
            log::error("{}: operation '{}' needs an argument", typeName(), name);
            return false;
        }
        auto action = op->actionWithArgument;  // the call may register operations
        action(*argument);
    } else {
        auto action = op->action;
        action();
    }
    return true;
}

void Component::invoke(std::string_view operation, float delaySeconds) {
    engine().scheduler().invoke(*this, operation, delaySeconds);
}

void Component::invokeRepeating(std::string_view operation, float firstDelay, float interval) {
    engine().scheduler().invokeRepeating(*this, operation, firstDelay, interval);
}

void Component::cancelInvoke(std::string_view operation) {
    engine().scheduler().cancelInvoke(*this, operation);
}

void Component::cancelInvoke() {
    engine().scheduler().cancelInvoke(*this);
}

bool Component::isInvoking(std::string_view operation) const {
    return engine().scheduler().isInvoking(*this, operation);
}

RoutineHandle Component::startRoutine(Routine<void> routine) {
    return engine().scheduler().start(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    engine().scheduler().stopAll(*this);
}

void Component::keep(Connection connection) {
    // The parameter owns the subscription, so returning here destroys it and its destructor
    // disconnects.
    if (destroyed_) return;  // ends at once
    kept_.push_back(std::move(connection));
}

void Component::markDestroyed() {
    // Set before the list is cleared, so that a keep() reached while the connections end is
    // refused rather than added to a vector being emptied.
    destroyed_ = true;
    kept_.clear();
}

}  // namespace platform
