#include "platform/store/Entry.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform::store {
namespace {

// JSON readers parse numbers as doubles. The double nearest to the float's shortest
// decimal form normally narrows back to the float; when double rounding breaks that,
// the float's exact value (always a double) is the safe fallback.
nlohmann::json floatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[64];
    auto printed = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    auto parsed = std::from_chars(text, printed.ptr, shortest);
    if (printed.ec == std::errc() && parsed.ec == std::errc() &&
        static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value)) {
        return shortest;
    }
    return static_cast<double>(value);
}

}  // namespace

std::string renderJson(std::span<const Entry> entries) {
    constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;
    // Built piece by piece: an ordered_json object looks keys up linearly on insert.
    std::string out = "{";
    for (const Entry& entry : entries) {
        nlohmann::ordered_json item;
        item["kind"] = std::string(toString(entry.kind));
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    item["value"] = floatJson(v);
                } else {
                    item["value"] = v;
                }
            },
            entry.value);
        if (out.size() > 1) out += ',';
        out += nlohmann::ordered_json(entry.key).dump(-1, ' ', false, kReplace);
        out += ':';
        out += item.dump(-1, ' ', false, kReplace);
    }
    out += '}';
    return out;
}

}  // namespace platform::store
