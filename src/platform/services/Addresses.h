// Every address the game reaches. Each comes from a build setting and can be replaced
// at start by the environment variable of the same name (CURBSIDE_PROMO_URL, ...), so
// tests and publishers point the game elsewhere without a rebuild. A variable that is
// set but empty turns that address off.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

struct Addresses {
    std::string remoteConfig;   // CURBSIDE_REMOTE_CONFIG_URL
    std::string promo;          // CURBSIDE_PROMO_URL: the cross-promotion pop-up's descriptor
    std::string nativeAds;      // CURBSIDE_NATIVE_ADS_URL: the garage's native ad card
    std::string moreApps;       // CURBSIDE_MORE_APPS_URL: the main menu's more-apps list
    std::string analytics;      // CURBSIDE_ANALYTICS_URL: the analytics collector
    std::string storePage;      // CURBSIDE_STORE_PAGE_URL: an app's store page, ends in id=
    std::string developerPage;  // CURBSIDE_DEVELOPER_PAGE_URL
    // CURBSIDE_MORE_GAME_LINKS: the pause menu's more-games pages, separated by spaces.
    std::string moreGameLinks;

    // The build's addresses.
    static Addresses fromBuild();
    // The build's, each replaced by its variable where lookup finds one (a null answer
    // means unset). Every replacement is logged by variable name, never by value.
    using Lookup = std::function<const char*(const char* name)>;
    static Addresses fromEnvironment(const Lookup& lookup);
    static Addresses fromEnvironment();

    // moreGameLinks split at white space, in order.
    std::vector<std::string> moreGameLinkList() const;

    // Each address with its variable's name, for loops over all of them.
    template <class Fn>
    void forEach(Fn&& fn) {
        fn("CURBSIDE_REMOTE_CONFIG_URL", remoteConfig);
        fn("CURBSIDE_PROMO_URL", promo);
        fn("CURBSIDE_NATIVE_ADS_URL", nativeAds);
        fn("CURBSIDE_MORE_APPS_URL", moreApps);
        fn("CURBSIDE_ANALYTICS_URL", analytics);
        fn("CURBSIDE_STORE_PAGE_URL", storePage);
        fn("CURBSIDE_DEVELOPER_PAGE_URL", developerPage);
        fn("CURBSIDE_MORE_GAME_LINKS", moreGameLinks);
    }
};

}  // namespace platform::services
