// Feeds arbitrary bytes to the cross-promotion descriptor's reader. Besides the
// sanitizers' checks: what it accepts has as many items as it says.
#include "game/promotion/CrossPromoDescriptor.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::log::configure({}, true);
        return true;
    }();
    (void)quiet;
    using game::promotion::CrossPromoDescriptor;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto desc = CrossPromoDescriptor::parseResponse(text, "fuzz: ");
    if (desc && desc->AppsCount != static_cast<int>(desc->Items.size())) std::abort();
    if (platform::log::historySize() > 100000) platform::log::clearHistory();
    return 0;
}
