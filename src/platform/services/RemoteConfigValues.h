// The remote settings the game knows, as read from an answer or from the cache file.
// Known today: "AdsStatus" (true or false; whether ads may show). Other keys are ignored,
// so a newer server can add settings without breaking older games.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::services {

class RemoteConfigValues {
public:
    static constexpr std::size_t maxBytes = 64 * 1024;
    // The settings are one flat object; an answer nested deeper is refused.
    static constexpr int kMaxDepth = 8;

    // The text must be a JSON object of at most maxBytes whose known keys have their kind.
    // On failure returns nullopt and sets error to why, naming the field when one is at fault.
    static std::optional<RemoteConfigValues> parse(std::string_view text, std::string& error);

    // The value an answer gave for key; nullopt when it gave none.
    std::optional<bool> getBool(std::string_view key) const;

    // The known values as a JSON object; parse() reads it back to equal values.
    std::string toJson() const;

    bool operator==(const RemoteConfigValues&) const = default;

private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace platform::services
