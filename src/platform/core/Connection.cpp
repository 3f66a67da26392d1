/*
 * Moves and ends a signal subscription, held as a weak reference to the slot list and an id.
 */
#include "platform/core/Connection.h"

#include <utility>

namespace platform {

Connection::Connection(Connection&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // Ends the old subscription first; overwriting its id would leave the handler registered
        // with no way to remove it.
        disconnect();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Connection::disconnect() {
    if (auto list = list_.lock()) list->remove(id_);
    list_.reset();
    id_ = 0;
}

bool Connection::connected() const {
    auto list = list_.lock();
    return list && list->has(id_);
}

}  // namespace platform
