// The one way to subscribe in this code: an event source that hands every
// subscriber a Connection, which ends the subscription when it goes. A
// subscriber keeps its Connections as members, so it can never be called after
// it is gone. Widgets' events, the ad SDKs' events and the gear keys use it;
// everything runs on the main thread.
//
// emit() calls the handlers connected when it began, in connection order,
// skipping any that were disconnected meanwhile (a handler may disconnect
// itself or others). An exception escaping a handler is logged with the
// signal's name and the remaining handlers still run, so a failing handler
// never unwinds into the code that emitted (an SDK, a widget).
#pragma once

#include "platform/core/Connection.h"
#include "platform/core/Guard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(const Args&...)>;

    explicit Signal(std::string name) : name_(std::move(name)) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Handler handler) {
        const std::uint64_t id = list_->nextId++;
        list_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return Connection(list_, id);
    }

    void emit(const Args&... args) const {
        // Copies: a handler may connect, disconnect or destroy the signal's owner.
        auto list = list_;
        const auto entries = list->entries;
        for (const auto& entry : entries) {
            if (!list->has(entry.id)) continue;
            guarded([this] { return name_ + ": a handler"; }, [&] { (*entry.handler)(args...); });
        }
    }

    std::size_t size() const { return list_->entries.size(); }
    const std::string& name() const { return name_; }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct List : detail::SlotListBase {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        void remove(std::uint64_t id) override {
            std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
        }
        bool has(std::uint64_t id) const override {
            return std::any_of(entries.begin(), entries.end(),
                               [id](const Entry& e) { return e.id == id; });
        }
    };

    std::string name_;
    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace platform
