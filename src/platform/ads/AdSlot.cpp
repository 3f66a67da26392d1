/*
 * Moves one ad slot between empty, loading and ready by times the caller passes in, and remembers
 * that it was ever asked for.
 */
#include "platform/ads/AdSlot.h"

namespace platform::ads {

void AdSlot::request(double dueAt) {
    wanted_ = true;
    if (state_ != State::Empty) return;
    state_ = State::Loading;
    dueAt_ = dueAt;
}

std::optional<bool> AdSlot::settle(double now, bool fill) {
    // The small slack lets a load settle at its due time despite rounding in the clock values.
    if (state_ != State::Loading || now + 1e-9 < dueAt_) return std::nullopt;
    state_ = fill ? State::Ready : State::Empty;
    return fill;
}

void AdSlot::take() {
    if (state_ == State::Ready) state_ = State::Empty;
}

void AdSlot::clear() {
    state_ = State::Empty;
}

void AdSlot::refill(bool fill, double now) {
    if (!fill)
        clear();
    else if (wanted())
        request(now);
}

}  // namespace platform::ads
