// What a widget does when used: named operations of components (the layout's
// bindings, which the automation finds buttons by) and listeners added in code.
#pragma once

#include "platform/core/Component.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct Binding {
    std::weak_ptr<Component> target;
    std::string operation;
    std::optional<int> argument;

    // Calls the operation if its component still lives.
    void invoke() const;
};

class Event {
public:
    // Binds an operation of target. A name the target does not have is a layout
    // mistake: it is refused with an error line.
    void bind(Component& target, std::string operation, std::optional<int> argument = std::nullopt);
    // A listener added in code; the returned id removes it again.
    int listen(std::function<void()> listener);
    void unlisten(int id);
    // Bindings first, in order, then listeners.
    void fire() const;

    const std::vector<Binding>& bindings() const { return bindings_; }
    bool boundTo(std::string_view operation, std::optional<int> argument = std::nullopt) const;
    bool empty() const { return bindings_.empty() && listeners_.empty(); }

private:
    std::vector<Binding> bindings_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

}  // namespace platform::ui
