// Feeds arbitrary bytes to the remote settings parser. Besides the sanitizers' checks:
// whatever it accepts must come back unchanged through toJson().
#include "platform/services/RemoteConfigValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::services::RemoteConfigValues;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = RemoteConfigValues::parse(text, error);
    if (!values) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::string again;
    const auto reparsed = RemoteConfigValues::parse(values->toJson(), again);
    if (!reparsed || *reparsed != *values) std::abort();
    return 0;
}
