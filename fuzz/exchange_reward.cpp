// Exchange network event texts come from the network's SDK; a reward is parsed out
// of them. Any text must be handled without undefined behaviour.
#include "game/monetisation/ExchangeAdsAdapter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto reward = game::ExchangeAdsAdapter::parseReward(text, error);
    if (reward && !error.empty()) __builtin_trap();  // a reward or an error, never both
    return 0;
}
