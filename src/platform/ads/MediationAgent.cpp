/*
 * Formats the mediation network's errors and placements as one-line texts, inserting names and
 * descriptions as they are, without quoting or escaping.
 */
#include "platform/ads/MediationAgent.h"

#include <fmt/format.h>

namespace platform::ads {

std::string MediationError::toString() const {
    return fmt::format("code: {}, description: {}", code, description);
}

std::string MediationPlacement::toString() const {
    return fmt::format("placement name: {}, reward name: {}, reward amount: {}", name, rewardName,
                       rewardAmount);
}

}  // namespace platform::ads
