// What a widget does when used: named operations of components (the layout's
// bindings, which the automation finds buttons by) and subscribers in code, each
// holding the Connection that connect() handed it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Signal.h"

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
    // A subscriber in code; it is called until the Connection goes.
    [[nodiscard]] Connection connect(std::function<void()> handler);
    // Bindings first, in order, then subscribers.
    void fire() const;

    const std::vector<Binding>& bindings() const { return bindings_; }
    bool boundTo(std::string_view operation, std::optional<int> argument = std::nullopt) const;
    bool empty() const { return bindings_.empty() && subscribers_.size() == 0; }

private:
    std::vector<Binding> bindings_;
    Signal<> subscribers_{"UI event"};
};

}  // namespace platform::ui
