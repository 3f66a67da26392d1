// One ad of a simulated network: asked for, loading, ready, shown. Loads end
// at a due time on the real clock and succeed when the network has fill.
#pragma once

#include <optional>

namespace platform::ads {

class AdSlot {
public:
    enum class State { Empty, Loading, Ready };

    State state() const { return state_; }
    bool ready() const { return state_ == State::Ready; }
    // Asked for at least once: the slot takes part when fill comes back.
    bool wanted() const { return wanted_; }

    // Starts a load due at dueAt. A slot loading or ready keeps what it has.
    void request(double dueAt);
    // The answer of a due load: true when it loaded, false for no fill;
    // nullopt when no load is due.
    std::optional<bool> settle(double now, bool fill);
    // The ready ad goes on screen; the slot is empty again.
    void take();
    // Drops a ready or loading ad without an answer.
    void clear();
    // The network's fill changed: without fill what the slot had is dropped; with
    // fill back, a slot that was asked for loads again.
    void refill(bool fill, double now);

private:
    State state_ = State::Empty;
    double dueAt_ = 0.0;
    bool wanted_ = false;
};

}  // namespace platform::ads
