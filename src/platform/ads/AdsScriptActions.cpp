/*
 * Adds the script action "ads_ready", which switches the fill of simulated ad networks on or off
 * from a JSON object such as {"VideoNetwork": false}.
 */
#include "platform/ads/AdsScriptActions.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/automation/ScriptRunner.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace platform::ads {

void registerAdsActions(automation::ScriptRunner& runner, SimulatedAds& ads) {
    // The action keeps a reference to ads, so ads must outlive every run of it.
    runner.addAction("ads_ready", [&ads](Engine&, automation::ActionRun& run) {
        const nlohmann::json& value = run.value("ads_ready");
        if (!value.is_object() || value.empty()) {
            run.failure = "ads_ready takes an object of network names and true or false";
            return automation::Progress::Failed;
        }
        // Entries are gathered first and applied only when all have passed, so a script with one
        // bad name or value fails without changing any network.
        std::vector<std::pair<Network, bool>> changes;
        for (const auto& [name, ready] : value.items()) {
            const auto network = networkFromName(name);
            if (!network) {
                run.failure = fmt::format(
                    "ads_ready: unknown ad network \"{}\" (MediationNetwork, DisplayNetwork, "
                    "ExchangeNetwork or VideoNetwork)",
                    name);
                return automation::Progress::Failed;
            }
            // Only real booleans pass; 1 or "true" fails the action with the value quoted in the
            // message.
            if (!ready.is_boolean()) {
                run.failure =
                    fmt::format("ads_ready: {} must be true or false, not {}", name, ready.dump());
                return automation::Progress::Failed;
            }
            changes.emplace_back(*network, ready.get<bool>());
        }
        for (const auto& [network, ready] : changes)
            ads.setFill(network, ready);
        return automation::Progress::Done;
    });
}

}  // namespace platform::ads
