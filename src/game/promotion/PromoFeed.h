// One feed of promoted apps: its cached descriptor, its icon files and its log prefix.
// The pop-up and its two twins read the same descriptor format from feeds of their own.
#pragma once

#include <string_view>

namespace game::promotion {

struct PromoFeed {
    std::string_view cacheFile;   // the last accepted descriptor, in the data folder
    std::string_view iconPrefix;  // icon i is iconPrefix + i + ".png"
    std::string_view logPrefix;   // every log line of the feed starts with it
};

// The constant keeps its historic name: it names the pop-up's cache file.
inline constexpr std::string_view MORE_APPS_FILENAME = "Quenda_SelfCrossPromo.json";

inline constexpr PromoFeed selfCrossPromoFeed{MORE_APPS_FILENAME, "SelfCrossPromo_",
                                              "SelfCrossPromo: "};
inline constexpr PromoFeed nativeAdsFeed{"Quenda_NativeAds.json", "NativeAds_", "NativeAds: "};
inline constexpr PromoFeed moreAppsFeed{"Quenda_MoreApps.json", "MoreAppIcon_", "MoreAppsPage: "};

}  // namespace game::promotion
