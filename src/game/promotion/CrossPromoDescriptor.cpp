/*
 * Turns a JSON text into a descriptor holding a version and a list of apps, or into nullopt when a
 * check fails. Checks run from the cheapest outwards in: size, nesting, syntax, version, then each
 * app. The helpers throw a Refusal with the reason, which parseResponse catches and logs, so a
 * caller gets a complete descriptor or none.
 */
#include "game/promotion/CrossPromoDescriptor.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace game::promotion {
namespace {

using nlohmann::json;

// A descriptor is three levels deep; anything far deeper is not one.
constexpr int kMaxDepth = 16;

// Not derived from std::exception, so it needs its own catch clause.
struct Refusal {
    std::string why;
};

// An empty string passes; index serves only to name the app in the reason.
std::string textOf(const json& item, const char* key, std::size_t index) {
    auto it = item.find(key);
    if (it == item.end() || !it->is_string())
        throw Refusal{fmt::format("app {}: \"{}\" is not a text", index, key)};
    return it->get<std::string>();
}

AppItem parseItem(const json& node, std::size_t index) {
    if (!node.is_object()) throw Refusal{fmt::format("app {} is not an object", index)};
    return AppItem{textOf(node, "AppTitle", index), textOf(node, "IconUrl", index),
                   textOf(node, "Id", index)};
}

}  // namespace

std::optional<CrossPromoDescriptor> CrossPromoDescriptor::parseResponse(std::string_view text,
                                                                        std::string_view prefix) {
    std::string why;
    try {
        if (text.size() > maxBytes) throw Refusal{fmt::format("longer than {} bytes", maxBytes)};
        bool tooDeep = false;
        const json::parser_callback_t depthCap = [&](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return !tooDeep;
        };
        // With false as the last argument, bad syntax gives a discarded value instead of an
        // exception.
        const json doc = json::parse(text, depthCap, false);
        // Tested before is_discarded, since the callback's refusal can discard the document too
        // and would then be reported as "not JSON".
        if (tooDeep) throw Refusal{fmt::format("nested deeper than {} levels", kMaxDepth)};
        if (doc.is_discarded()) throw Refusal{"not JSON"};
        if (!doc.is_object()) throw Refusal{"not a JSON object"};

        CrossPromoDescriptor desc;
        const auto version = doc.find(std::string(KEY_VERSION));
        if (version == doc.end() || !version->is_number_integer())
            throw Refusal{"\"Version\" is not an integer"};
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 and pass, while 2147483648 is refused either way.
        constexpr auto kMax = std::numeric_limits<int>::max();
        const bool inRange =
            version->is_number_unsigned()
                ? version->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                : version->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                      version->get<std::int64_t>() <= kMax;
        if (!inRange) throw Refusal{"\"Version\" is out of range"};
        desc.Version = static_cast<int>(version->get<std::int64_t>());

        const std::string listKey = std::string(KEY_APPLIST) + std::string(KEY_ANDROID);
        const auto list = doc.find(listKey);
        if (list == doc.end() || !list->is_array())
            throw Refusal{fmt::format("\"{}\" is not an array", listKey)};
        // One bad app refuses the whole descriptor; an empty array is accepted and gives a count
        // of 0.
        for (std::size_t i = 0; i < list->size(); ++i)
            desc.Items.push_back(parseItem((*list)[i], i));
        desc.AppsCount = static_cast<int>(desc.Items.size());
        return desc;
    } catch (const Refusal& r) {
        why = r.why;
    } catch (const std::exception& e) {
        why = e.what();
    }
    platform::log::error("{}Json parse error", prefix);
    platform::log::warn("{}the descriptor was refused: {}", prefix, why);
    return std::nullopt;
}

}  // namespace game::promotion
