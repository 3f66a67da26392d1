// Delayed calls and routines, stepped once per frame by the engine after the
// per-frame hooks. Delayed calls run on game time: they do not advance while the
// time scale is 0. Both belong to a component and end with it.
#pragma once

#include "platform/core/Routine.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;
struct Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Delayed calls by operation name. Calls that become due in the same frame
    // run in order of due time, then of request.
    void invoke(Component& owner, std::string_view operation, float delay);
    void invokeRepeating(Component& owner, std::string_view operation, float firstDelay,
                         float interval);
    void cancelInvoke(const Component& owner, std::string_view operation);
    void cancelInvoke(const Component& owner);
    bool isInvoking(const Component& owner, std::string_view operation) const;

    // Starts a routine owned by owner; it runs at once until its first wait.
    RoutineHandle start(Component& owner, Routine<void> routine);
    void stopAll(const Component& owner);

    // The frame's routine phase: due delayed calls, then every routine whose wait
    // is over (routines started during the phase wait for the next one).
    void step();
    // Drops finished routines and what belongs to components that no longer live;
    // the engine calls it at the end of every frame.
    void purge();
    // Components were destroyed: their delayed calls and routines go at the next purge.
    // The scene says so whenever it destroys any.
    void noteOwnersGone() {
        purgeDue_ = true;
        wake_.poll = true;
    }
    std::size_t routineCount() const { return routines_.size(); }
    std::size_t pendingInvokeCount() const { return invokes_.size(); }

private:
    struct Invoke {
        std::weak_ptr<Component> owner;
        const Component* ownerKey;
        std::string operation;
        double due;
        double interval;  // < 0: once
        std::uint64_t order;
        bool cancelled = false;
    };
    struct Started {
        std::weak_ptr<Component> owner;
        const Component* ownerKey;
        std::shared_ptr<detail::RoutineTask> task;
    };

    // Whether step() has anything to look at: most frames no delayed call is due, and
    // every routine waits on a clock that has not got there yet.
    bool invokesMayBeDue() const;
    bool routinesMayWake() const;
    void runInvokes();
    void runRoutines();
    void noteWait(const detail::RoutineTask& task);
    void resume(Started& s);
    static void destroy(Started& s);
    bool waitIsOver(const detail::Wait& wait) const;

    const Time& time_;
    std::vector<Invoke> invokes_;
    std::vector<Started> routines_;
    std::uint64_t nextOrder_ = 0;

    // No delayed call is due before this game time (-inf after a cancellation, so the
    // next step drops it as a full pass would).
    double invokesFrom_ = kNever;
    // No routine's wait is over before these: the earliest of each kind of wait, and
    // whether some wait must be asked every frame (a predicate, none at all).
    struct Wake {
        double game = kNever;
        double real = kNever;
        std::uint64_t frame = ~std::uint64_t{0};
        bool poll = false;
    };
    Wake wake_;
    // Something may be left to drop: a routine ended or was stopped, a delayed call was
    // cancelled, an owner went.
    bool purgeDue_ = false;
    static constexpr double kNever = std::numeric_limits<double>::infinity();
};

}  // namespace platform
