/*
 * Simulates a start that takes time, followed by zones that refill themselves. initialize() notes
 * the time, and tick() finishes the start, requests each zone and settles the loads. Load results
 * are not reported, so callers poll isReady(). show() presents a zone's ad, and closing it reports
 * the result and requests that zone again.
 */
#include "platform/ads/SimulatedVideoSdk.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Log.h"

namespace platform::ads {

SimulatedVideoSdk::SimulatedVideoSdk(SimulatedAds& hub) : hub_(hub) {
    // Indexing creates the entries. No others are added later, so an unknown id gives null in
    // zone(), and slot pointers stay valid while this object lives.
    zones_[std::string(kVideoZone)];
    zones_[std::string(kRewardedZone)];
}

SimulatedVideoSdk::~SimulatedVideoSdk() = default;

void SimulatedVideoSdk::initialize(std::string_view gameId, bool) {
    if (gameId.empty()) log::warn("VideoNetwork (simulated): started without a game id");
    // A repeated call neither restarts the wait nor loads again.
    if (starting_ || initialized_) return;
    starting_ = true;
    startedAt_ = hub_.now();
}

AdSlot* SimulatedVideoSdk::zone(std::string_view zoneId) {
    if (zoneId.empty()) zoneId = kVideoZone;
    auto it = zones_.find(zoneId);
    return it == zones_.end() ? nullptr : &it->second;
}

bool SimulatedVideoSdk::isReady(std::string_view zoneId) {
    AdSlot* slot = zone(zoneId);
    return initialized_ && slot && slot->ready();
}

void SimulatedVideoSdk::show(std::string_view zoneId, ShowOptions options) {
    auto result = std::move(options.resultCallback);
    const auto report = [this, result](ShowResult r) {
        if (result) hub_.post([result, r] { result(r); });
    };
    AdSlot* slot = zone(zoneId);
    if (!isReady(zoneId) || !slot) {
        report(ShowResult::Failed);
        return;
    }
    const bool rewarded = zoneId == kRewardedZone;
    const bool shown = hub_.present(
        AdCardDef{.network = Network::Video,
                  .format = rewarded ? "Rewarded video" : "Video",
                  .seconds = rewarded ? hub_.def().rewardedSeconds : hub_.def().videoSeconds,
                  .rewarded = rewarded,
                  .skippable = true},
        AdCardEvents{.closed = [this, report, slot](bool watched) {
            // The card passes true only for an ad that ran to its end.
            report(watched ? ShowResult::Finished : ShowResult::Skipped);
            slot->request(hub_.loadDue());
        }});
    if (!shown) {
        report(ShowResult::Failed);
        return;
    }
    slot->take();
}

void SimulatedVideoSdk::tick(double now) {
    // The 1e-9 absorbs rounding: started at 5.0 with a 2.0 second start, a tick at 6.9999999999
    // already counts as 7.0.
    if (starting_ && now + 1e-9 >= startedAt_ + hub_.def().videoStartSeconds) {
        starting_ = false;
        initialized_ = true;
        for (auto& [id, slot] : zones_)
            slot.request(hub_.loadDue());
    }
    const bool fill = hub_.fill(Network::Video);
    for (auto& [id, slot] : zones_)
        slot.settle(now, fill);
}

void SimulatedVideoSdk::fillChanged(bool fill) {
    for (auto& [id, slot] : zones_) {
        if (!fill)
            slot.clear();
        else if (slot.wanted())
            slot.request(hub_.now());
    }
}

}  // namespace platform::ads
