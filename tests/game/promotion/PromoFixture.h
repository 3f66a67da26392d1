// One run of the game holding one of the three promo pieces (the pop-up, the native ad
// card, the more-apps list) built by its real layout, over a real HTTP client and a
// data folder that the next run can share.
#pragma once

#include "TestWorld.h"
#include "game/promotion/CrossPromoHandler.h"
#include "game/promotion/MoreAppsHandler.h"
#include "game/promotion/RandomAppPromo.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test {

enum class PromoKind { Popup, NativeAd, MoreApps };
std::string kindName(PromoKind kind);
const game::promotion::PromoFeed& feedOf(PromoKind kind);

struct PromoApp {
    std::string title;
    std::string iconPath;  // on the test server
    std::string id;
};

// The descriptor text a server would send.
std::string descriptorText(int version, const std::vector<PromoApp>& apps);
// A small PNG of one colour.
std::string pngOf(unsigned rgb);

class PromoRun {
public:
    PromoRun(PromoKind kind, const std::filesystem::path& folder, std::string url,
             bool offline = false);
    ~PromoRun();

    // Steps frames until the handler's downloads and fills are over (a few seconds of
    // wall-clock time at most).
    void settle();

    game::promotion::CrossPromoHandler& handler() { return *handler_; }
    TestWorld& world() { return *world_; }
    // What a player sees: the chosen app's id ("hidden:" before it when its image is
    // hidden) for the pop-up and the card, the row titles joined by commas for the list;
    // "" when nothing was filled.
    std::string shown();
    // Clicks the store button (the first row's for the list).
    bool clickPlay();
    std::vector<std::string> opened();

private:
    PromoKind kind_;
    platform::net::HttpClient http_;  // outlives the world, whose routines hold requests
    std::unique_ptr<TestWorld> world_;
    std::shared_ptr<game::promotion::CrossPromoHandler> handler_;
};

}  // namespace test
