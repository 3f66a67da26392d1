/*
 * Settles a run's parking figures with the store as both input and output: the two figures are
 * read through one clamping helper, and if either is above 0 each is compared with its stored best
 * and the lower one is kept. The level has to write its figures before settle() runs; the result
 * carries the run's figures, the bests and which of them are new.
 */
#include "game/play/ParkingRecord.h"

#include "game/state/Keys.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

float clamped(const platform::store::PreferenceStore& store, std::string_view key, float max) {
    const float stored = store.getFloat(key, 0.0f);
    const float value = std::clamp(stored, 0.0f, max);
    if (value != stored)
        platform::log::error("ParkingRecord: \"{}\" is {}, outside 0..{}; taking {}", key, stored,
                             max, value);
    return value;
}

// Keeps the lower of the stored best and the figure; returns whether it is new.
bool keepBest(platform::store::PreferenceStore& store, const std::string& key, float figure,
              float max, float& best) {
    best = clamped(store, key, max);
    // A best of 0 gives way to the first figure, and a tie is not new: against a best of 40, a
    // figure of 40 returns false while 35 is stored.
    if (best != 0.0f && best <= figure) return false;
    best = figure;
    store.setFloat(key, figure);
    return true;
}

}  // namespace

ParkingFigures ParkingRecord::settle(platform::store::PreferenceStore& store, int level,
                                     int vehicle) {
    ParkingFigures f;
    f.offset = clamped(store, keys::ParkOffset, kMaxOffset);
    f.angle = clamped(store, keys::ParkAngle, kMaxAngle);
    f.measured = f.offset != 0.0f || f.angle != 0.0f;
    if (!f.measured) return f;
    const std::string offsetKey = keys::bestOffset(level, vehicle);
    const std::string angleKey = keys::bestAngle(level, vehicle);
    if (offsetKey.empty() || angleKey.empty()) {
        platform::log::error(
            "ParkingRecord: no best figures for level {} and vehicle {}; keeping none", level,
            vehicle);
        return f;
    }
    f.newBestOffset = keepBest(store, offsetKey, f.offset, kMaxOffset, f.bestOffset);
    f.newBestAngle = keepBest(store, angleKey, f.angle, kMaxAngle, f.bestAngle);
    return f;
}

}  // namespace game
