// A subscription to a Signal. Move-only; it ends when disconnected or destroyed,
// so a subscriber that goes away can never be called again. Outliving the
// signal is fine: disconnecting then does nothing.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

namespace detail {
class SlotListBase {
public:
    virtual ~SlotListBase() = default;
    virtual void remove(std::uint64_t id) = 0;
    virtual bool has(std::uint64_t id) const = 0;
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SlotListBase> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    ~Connection() { disconnect(); }
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect();
    bool connected() const;

private:
    std::weak_ptr<detail::SlotListBase> list_;
    std::uint64_t id_ = 0;
};

}  // namespace platform
