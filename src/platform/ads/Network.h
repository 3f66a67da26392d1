// The four ad networks the game rotates over, and their names as the game's
// logs and the automation spell them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::ads {

enum class Network : std::uint8_t { Mediation, Display, Exchange, Video };

inline constexpr std::array<Network, 4> kNetworks = {Network::Mediation, Network::Display,
                                                     Network::Exchange, Network::Video};

// "MediationNetwork", "DisplayNetwork", "ExchangeNetwork", "VideoNetwork".
std::string_view networkName(Network network);
// The exact name (letter case counts); nullopt for anything else.
std::optional<Network> networkFromName(std::string_view name);

}  // namespace platform::ads
