/*
 * Runs what a widget triggers: component operations stored by name behind weak pointers, then
 * subscribers in code. The name is checked when bound, the target each time it fires.
 */
#include "platform/ui/Binding.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform::ui {

void Binding::invoke() const {
    auto t = target.lock();
    // A target that is gone or not alive makes this a silent no-op.
    if (!t || !t->alive()) return;
    t->call(operation, argument);
}

void Event::bind(Component& target, std::string operation, std::optional<int> argument) {
    if (!target.hasOperation(operation)) {
        log::error("UI: {} has no operation '{}' to bind", target.typeName(), operation);
        return;
    }
    bindings_.push_back(Binding{target.weak_from_this(), std::move(operation), argument});
}

Connection Event::connect(std::function<void()> handler) {
    return subscribers_.connect(std::move(handler));
}

void Event::fire() const {
    // Copies: a handler may change the bindings of the widget that fired.
    const auto bindings = bindings_;
    for (const auto& b : bindings)
        b.invoke();
    subscribers_.emit();
}

bool Event::boundTo(std::string_view operation, std::optional<int> argument) const {
    return std::any_of(bindings_.begin(), bindings_.end(), [&](const Binding& b) {
        // With no argument asked for, the name alone decides, whatever argument the binding
        // carries.
        return b.operation == operation && (!argument || b.argument == argument);
    });
}

}  // namespace platform::ui
