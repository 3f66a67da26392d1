/*
 * Maps networks to their names and back; the reverse lookup compares against networkName() itself,
 * so the spellings live in one switch.
 */
#include "platform/ads/Network.h"

namespace platform::ads {

std::string_view networkName(Network network) {
    switch (network) {
        case Network::Mediation:
            return "MediationNetwork";
        case Network::Display:
            return "DisplayNetwork";
        case Network::Exchange:
            return "ExchangeNetwork";
        case Network::Video:
            return "VideoNetwork";
    }
    // Reached only for a value outside the enum.
    return "UnknownNetwork";
}

std::optional<Network> networkFromName(std::string_view name) {
    for (Network n : kNetworks)
        if (networkName(n) == name) return n;
    return std::nullopt;
}

}  // namespace platform::ads
