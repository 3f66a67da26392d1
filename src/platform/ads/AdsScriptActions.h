// The automation's ad action: {"ads_ready": {"NETWORK": true|false, …}} sets
// each named network's fill on the simulated networks (NETWORK is one of
// "MediationNetwork", "DisplayNetwork", "ExchangeNetwork", "VideoNetwork").
// A line with an unknown network or a value that is not true or false fails
// the script and changes nothing.
#pragma once

namespace platform::automation {
class ScriptRunner;
}

namespace platform::ads {

class SimulatedAds;

// ads must outlive the runner's use of it.
void registerAdsActions(automation::ScriptRunner& runner, SimulatedAds& ads);

}  // namespace platform::ads
