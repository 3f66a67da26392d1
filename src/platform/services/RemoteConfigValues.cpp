/*
 * Turns JSON text into a checked set of boolean settings and back. parse() refuses text that is
 * too long, malformed or not an object, then copies the known keys into a map; one known key of
 * the wrong type refuses the whole text, so the caller gets a complete set or nothing. toJson()
 * writes that map out in a form parse() reads again, which is what the cache relies on.
 */
#include "platform/services/RemoteConfigValues.h"

#include "platform/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <array>

namespace platform::services {
namespace {

// Every remote setting the game reads, each a boolean today.
constexpr std::array<std::string_view, 1> kBoolKeys = {"AdsStatus"};

std::string kindOf(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        // The number types, signed, unsigned and floating, all end here.
        default:
            return "a number";
    }
}

}  // namespace

std::optional<RemoteConfigValues> RemoteConfigValues::parse(std::string_view text,
                                                            std::string& error) {
    // Checked before parsing, so the cost of a parse stays bounded; a text of exactly maxBytes
    // passes.
    if (text.size() > maxBytes) {
        error = "longer than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    // The settings are a flat object: deeper nesting is refused before anything walks it.
    JsonReader reader(kMaxDepth);
    std::optional<nlohmann::json> parsed = reader.read(text);
    if (!parsed) {
        error = reader.error().describe();
        return std::nullopt;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        error = "not a JSON object but " + kindOf(root);
        return std::nullopt;
    }
    RemoteConfigValues values;
    for (std::string_view key : kBoolKeys) {
        const auto it = root.find(key);
        // A missing key is no error: it stays out of the map, and getBool() gives nothing for it.
        if (it == root.end()) continue;
        // No conversion is made: 1 or "true" is refused, and the error names the field and the
        // kind found.
        if (!it->is_boolean()) {
            error = "field \"" + std::string(key) + "\" must be true or false, not " + kindOf(*it);
            return std::nullopt;
        }
        // Keys that are not in kBoolKeys are never looked up, so a server may send more without
        // harm, and toJson() does not write them.
        values.bools_.emplace(key, it->get<bool>());
    }
    return values;
}

std::optional<bool> RemoteConfigValues::getBool(std::string_view key) const {
    const auto it = bools_.find(key);
    // Tells an unset setting apart from one set to false, so the caller can put its own default
    // in.
    if (it == bools_.end()) return std::nullopt;
    return it->second;
}

std::string RemoteConfigValues::toJson() const {
    // Made an object explicitly: with no settings this gives {}, where a default json value would
    // give null, which parse() refuses.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : bools_)
        root[key] = value;
    return root.dump();
}

}  // namespace platform::services
