/*
 * Runs delayed calls and coroutine routines against the frame's clocks: step() does the work and
 * purge() frees what ended. Stopping, cancelling and finishing only set flags on an entry; it is
 * erased later, so a callback can cancel or start work while a pass is walking the lists. Each
 * list has a summary of its earliest wake (invokesFrom_, wake_) that lets step() skip a whole
 * pass. A summary may be too early, which costs an idle pass, but must not be too late, or an
 * entry would run late.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {
namespace {

// Clocks are sums of per-frame float steps; a hair of tolerance keeps a wait of
// 0.5 s from slipping a frame on rounding.
constexpr double kClockTolerance = 1e-7;

void reportFailure(const std::weak_ptr<Component>& owner, const std::exception_ptr& failure) {
    guarded(
        [&] {
            auto o = owner.lock();
            return "Routine of " + (o ? o->typeName() : std::string("a destroyed component"));
        },
        [&] { std::rethrow_exception(failure); });
}

// Whether a delayed call's or routine's owner still lives. Runs twice a frame for every
// entry: a look at the control block, not a lock (two atomic steps) of the owner.
bool ownerLives(const std::weak_ptr<Component>& owner, const Component* key) {
    // The order matters: key is a raw pointer and may be read only once the control block shows
    // the component still exists.
    return !owner.expired() && key->alive();
}

}  // namespace

Scheduler::Scheduler(const Time& time) : time_(time) {
}

Scheduler::~Scheduler() {
    for (auto& s : routines_)
        destroy(s);
}

void Scheduler::invoke(Component& owner, std::string_view operation, float delay) {
    invokeRepeating(owner, operation, delay, -1.0f);
}

// A negative interval means once. At game time 10, a first delay of 0.5 and an interval of 2 give
// calls due at 10.5, 12.5 and so on.
void Scheduler::invokeRepeating(Component& owner, std::string_view operation, float firstDelay,
                                float interval) {
    if (!owner.hasOperation(operation)) {
        log::error("{}: cannot delay '{}': no such operation", owner.typeName(), operation);
        return;
    }
    const double due = time_.time + static_cast<double>(firstDelay);
    invokes_.push_back(Invoke{owner.weak_from_this(), &owner, std::string(operation), due,
                              static_cast<double>(interval), nextOrder_++});
    invokesFrom_ = std::min(invokesFrom_, due);
}

// Marks instead of erasing, because this may be called from inside runInvokes(), whose list of due
// indexes would point at the wrong entries if the vector shrank.
void Scheduler::cancelInvoke(const Component& owner, std::string_view operation) {
    for (auto& inv : invokes_)
        if (inv.ownerKey == &owner && inv.operation == operation) inv.cancelled = true;
    invokesFrom_ = -kNever;
    purgeDue_ = true;
}

void Scheduler::cancelInvoke(const Component& owner) {
    for (auto& inv : invokes_)
        if (inv.ownerKey == &owner) inv.cancelled = true;
    invokesFrom_ = -kNever;
    purgeDue_ = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& inv) {
        return inv.ownerKey == &owner && inv.operation == operation && !inv.cancelled;
    });
}

// Takes the coroutine out of the Routine, so from here on this class must destroy the frame: at
// once for a dead owner, otherwise through destroy().
RoutineHandle Scheduler::start(Component& owner, Routine<void> routine) {
    auto handle = routine.release();
    if (!handle) return {};
    if (!owner.alive()) {
        log::error("{}: cannot start a routine on a destroyed component", owner.typeName());
        handle.destroy();
        return {};
    }
    auto task = std::make_shared<detail::RoutineTask>();
    task->top = handle;
    task->leaf = handle;
    task->gameTime = &time_.time;
    task->realTime = &time_.realtime;
    task->frame = &time_.frameCount;
    task->purgeDue = &purgeDue_;
    handle.promise().task = task.get();
    routines_.push_back(Started{owner.weak_from_this(), &owner, task});
    // Runs until its first wait, before the caller goes on.
    task->leaf.resume();
    if (task->finished) {
        purgeDue_ = true;
        if (task->failure) {
            reportFailure(owner.weak_from_this(), task->failure);
            task->failure = nullptr;
        }
    } else {
        noteWait(*task);
    }
    return RoutineHandle(task);
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& s : routines_)
        if (s.ownerKey == &owner) s.task->cancelled = true;
    purgeDue_ = true;
}

void Scheduler::step() {
    if (invokesMayBeDue()) runInvokes();
    if (routinesMayWake()) runRoutines();
}

// The same comparisons as the passes make for each entry, against the earliest.
bool Scheduler::invokesMayBeDue() const {
    return !invokes_.empty() && invokesFrom_ <= time_.time + kClockTolerance;
}

// A frame wait noted as 10 is over from frame 11 on, hence the strict comparison; the clocks use
// >= with the tolerance.
bool Scheduler::routinesMayWake() const {
    return !routines_.empty() &&
           (wake_.poll || time_.time + kClockTolerance >= wake_.game ||
            time_.realtime + kClockTolerance >= wake_.real || time_.frameCount > wake_.frame);
}

void Scheduler::noteWait(const detail::RoutineTask& task) {
    using Kind = detail::Wait::Kind;
    switch (task.wait.kind) {
        case Kind::GameTime:
            wake_.game = std::min(wake_.game, task.wait.until);
            break;
        case Kind::RealTime:
            wake_.real = std::min(wake_.real, task.wait.until);
            break;
        case Kind::Frame:
            wake_.frame = std::min(wake_.frame, task.wait.frame);
            break;
        // No clock tells when these end, so every step has to look.
        case Kind::None:
        case Kind::Until:
            wake_.poll = true;
            break;
    }
}

// Collects the due entries first, so calls requested during the pass wait for the next step even
// with a delay of 0, and a repeating call runs at most once per step however far it lags behind.
void Scheduler::runInvokes() {
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= time_.time + kClockTolerance)
            due.push_back(i);
    std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        const Invoke& x = invokes_[a];
        const Invoke& y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });

    for (std::size_t index : due) {
        // Index, not reference: a call may request new delayed calls.
        if (invokes_[index].cancelled) continue;  // an earlier call cancelled it
        auto owner = invokes_[index].owner.lock();
        if (!owner || !owner->alive()) {
            invokes_[index].cancelled = true;
            continue;
        }
        // A copy, since the call may add entries and move the vector's storage.
        const std::string operation = invokes_[index].operation;
        // Settled before the call, so an operation that cancels itself is not revived and a
        // one-off can ask for itself again. The next due time counts from the old one: due 1.0
        // with interval 0.5 gives 1.5 even when run at 1.01. The 1e-4 floor keeps an interval of 0
        // moving forward.
        if (invokes_[index].interval >= 0.0)
            invokes_[index].due += std::max(invokes_[index].interval, 1e-4);
        else
            invokes_[index].cancelled = true;
        guarded([&] { return fmt::format("{}: delayed call '{}'", owner->typeName(), operation); },
                [&] { owner->call(operation); });
    }
    std::erase_if(invokes_, [](const Invoke& inv) { return inv.cancelled; });
    invokesFrom_ = kNever;
    for (const Invoke& inv : invokes_)
        invokesFrom_ = std::min(invokesFrom_, inv.due);
}

bool Scheduler::waitIsOver(const detail::Wait& wait) const {
    using Kind = detail::Wait::Kind;
    switch (wait.kind) {
        case Kind::None:
            return true;
        case Kind::GameTime:
            return time_.time + kClockTolerance >= wait.until;
        case Kind::RealTime:
            return time_.realtime + kClockTolerance >= wait.until;
        case Kind::Frame:
            return time_.frameCount > wait.frame;
        case Kind::Until:
            return !wait.predicate || wait.predicate();
    }
    return true;
}

void Scheduler::runRoutines() {
    // Fixed before the loop: routines started during the pass are appended past it and have
    // already run to their first wait.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // By index: resuming may start routines and reallocate the list. The task stays
        // put; entries leave the list only in purge().
        detail::RoutineTask* task = routines_[i].task.get();
        if (task->finished || task->cancelled) continue;
        if (!ownerLives(routines_[i].owner, routines_[i].ownerKey)) {
            task->cancelled = true;
            purgeDue_ = true;
            continue;
        }
        bool over = false;
        const Component* key = routines_[i].ownerKey;
        if (!guarded([&] { return key->typeName() + ": routine wait condition"; },
                     [&] { over = waitIsOver(task->wait); })) {
            // A condition that fails ends its routine, otherwise it could fail again in every
            // step.
            task->cancelled = true;
            purgeDue_ = true;
            continue;
        }
        if (!over) continue;
        // The owner is held while its routine runs.
        const auto owner = routines_[i].owner.lock();
        // Cleared before resuming; afterwards it would wipe the wait the routine has just set.
        task->wait = {};
        task->leaf.resume();
        if (task->finished) {
            purgeDue_ = true;
            if (task->failure) {
                reportFailure(owner, task->failure);
                task->failure = nullptr;
            }
        }
    }
    // Finished routines are dropped by the engine's purge at the end of the frame.
    // The waits as they stand now, those started during the pass included.
    wake_ = {};
    // Ended routines are left out, so their old waits cannot trigger further passes.
    for (const Started& s : routines_)
        if (!s.task->finished && !s.task->cancelled) noteWait(*s.task);
}

void Scheduler::purge() {
    // Nothing ended, was stopped or cancelled, and no owner went since the last purge.
    if (!purgeDue_) return;
    // Reset first, so a request made while the frames below are destroyed stays for the next
    // purge.
    purgeDue_ = false;
    for (auto& s : routines_)
        if (!ownerLives(s.owner, s.ownerKey)) s.task->cancelled = true;
    auto done = [](const Started& s) { return s.task->finished || s.task->cancelled; };
    for (auto& s : routines_)
        if (done(s)) destroy(s);
    std::erase_if(routines_, done);
    std::erase_if(invokes_, [](const Invoke& inv) {
        return inv.cancelled || !ownerLives(inv.owner, inv.ownerKey);
    });
}

// The cleared handles make a second call harmless, and the finished mark shows anyone still
// sharing the task that nothing is left to resume.
void Scheduler::destroy(Started& s) {
    if (s.task->top) {
        s.task->top.destroy();
        s.task->top = {};
        s.task->leaf = {};
    }
    s.task->finished = true;
}

}  // namespace platform
