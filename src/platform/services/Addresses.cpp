/*
 * Starts from the addresses compiled into the build and lets environment variables override them
 * one by one, matched through the name-and-field pairs of forEach. The lookup is passed in, so the
 * same override path runs on the real environment or on a caller's own table.
 */
#include "platform/services/Addresses.h"

#include "BuildSettings.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <sstream>

namespace platform::services {

Addresses Addresses::fromBuild() {
    return Addresses{
        .remoteConfig = std::string(build::remoteConfigUrl),
        .promo = std::string(build::promoUrl),
        .nativeAds = std::string(build::nativeAdsUrl),
        .moreApps = std::string(build::moreAppsUrl),
        .analytics = std::string(build::analyticsUrl),
        .storePage = std::string(build::storePageUrl),
        .developerPage = std::string(build::developerPageUrl),
        .moreGameLinks = std::string(build::moreGameLinks),
    };
}

Addresses Addresses::fromEnvironment(const Lookup& lookup) {
    Addresses a = fromBuild();
    a.forEach([&](const char* name, std::string& address) {
        const char* value = lookup(name);
        // No variable keeps the build's address; an empty one goes on and clears it.
        if (!value) return;
        address = value;
        // Addresses may carry tokens: the log names the variable only.
        log::info("Addresses: {} from the environment{}", name, address.empty() ? " (off)" : "");
    });
    return a;
}

std::vector<std::string> Addresses::moreGameLinkList() const {
    std::vector<std::string> links;
    std::istringstream words(moreGameLinks);
    // Runs of white space count as one separator: " a  b " gives a and b, and an empty setting
    // gives no links.
    for (std::string link; words >> link;)
        links.push_back(link);
    return links;
}

Addresses Addresses::fromEnvironment() {
    return fromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace platform::services
