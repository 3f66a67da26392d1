// The downloaded list of promoted apps, as JSON:
//
//   {"Version": 4, "AppsList-Android": [{"AppTitle": "...", "IconUrl": "https://...",
//                                        "Id": "com.example.app"}, ...]}
//
// Other keys are ignored. A "Version" that is not an integer, a list that is not an
// array, an item that is not an object or whose three keys do not hold texts, nesting
// deeper than a descriptor needs: the whole descriptor is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::promotion {

inline constexpr std::string_view KEY_VERSION = "Version";
inline constexpr std::string_view KEY_APPLIST = "AppsList";
inline constexpr std::string_view KEY_ANDROID = "-Android";
inline constexpr std::string_view KEY_IOS = "-iOS";  // the other phone's list; not read

struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
    bool operator==(const AppItem&) const = default;
};

struct CrossPromoDescriptor {
    static constexpr std::size_t maxBytes = 1024 * 1024;

    int AppsCount = 0;  // the length of Items
    int Version = 0;
    std::vector<AppItem> Items;

    // The parsed descriptor, or none after the error line logPrefix + "Json parse error"
    // and a warning that says what was wrong.
    static std::optional<CrossPromoDescriptor> parseResponse(std::string_view json,
                                                             std::string_view logPrefix);
};

}  // namespace game::promotion
