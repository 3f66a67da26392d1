/*
 * Holds the on or off state of the driving aids in on_, which load fills from a preference store
 * and save writes back. A toggle changes just the state in memory until save is called.
 */
#include "game/settings/DrivingAidChoices.h"

#include "game/state/Keys.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"

namespace game {

// The order is the index used by on_ and toggle.
const std::array<DrivingAidChoices::Aid, 4> DrivingAidChoices::kAids{{
    {keys::BayArrowOff, "ARROW"},
    {keys::OverviewOff, "TOP VIEW"},
    {keys::ParkSensorsOff, "SENSORS"},
    {keys::GuideLinesOff, "GUIDES"},
}};

void DrivingAidChoices::load(const platform::store::PreferenceStore& store) {
    // The keys store "off", so an aid without a stored value reads 0 and is on.
    for (std::size_t i = 0; i < kAids.size(); ++i)
        on_[i] = store.getInt(kAids[i].offKey, 0) == 0;
}

void DrivingAidChoices::save(platform::store::PreferenceStore& into) const {
    for (std::size_t i = 0; i < kAids.size(); ++i) {
        const int off = on_[i] ? 0 : 1;
        // An untouched default matches the missing key, so nothing is written for it.
        if ((into.getInt(kAids[i].offKey, 0) == 0) != on_[i]) into.setInt(kAids[i].offKey, off);
    }
}

bool DrivingAidChoices::toggle(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kAids.size()) {
        platform::log::error("settings: there is no driving aid {} to switch", index);
        return false;
    }
    on_[static_cast<std::size_t>(index)] = !on_[static_cast<std::size_t>(index)];
    return true;
}

}  // namespace game
