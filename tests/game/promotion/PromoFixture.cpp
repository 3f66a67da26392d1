/*
 * Plays one run of the game with a single promo piece in its scene, and makes the descriptor text
 * and icon bytes that a test server hands out. The constructor gives the world an HTTP client and
 * starts a scene whose builder creates the piece and keeps its handler. settle() then steps frames
 * until that handler is idle, and has to come before the results are read. These are taken from
 * the handler, from the scene's buttons and from a launcher that records addresses. Only the data
 * folder carries anything over to the next run.
 */
#include "PromoFixture.h"

#include "game/promotion/MoreAppsHandler.h"
#include "game/promotion/NativeAdsHandler.h"
#include "game/promotion/SelfCrossPromotionHandler.h"
#include "game/scenes/Kit.h"
#include "game/scenes/PromoLayouts.h"
#include "platform/core/GameObject.h"
#include "platform/services/RecordingLauncher.h"

#include <stb_image_write.h>

#include <chrono>
#include <thread>

namespace test {

using namespace platform;
using namespace game::promotion;

std::string kindName(PromoKind kind) {
    switch (kind) {
        case PromoKind::Popup:
            return "Popup";
        case PromoKind::NativeAd:
            return "NativeAd";
        case PromoKind::MoreApps:
            return "MoreApps";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const PromoFeed& feedOf(PromoKind kind) {
    switch (kind) {
        case PromoKind::Popup:
            return selfCrossPromoFeed;
        case PromoKind::NativeAd:
            return nativeAdsFeed;
        case PromoKind::MoreApps:
            break;
    }
    return moreAppsFeed;
}

std::string descriptorText(int version, const std::vector<PromoApp>& apps) {
    // Made an array from the start, so that no apps gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& a : apps)
        list.push_back({{"AppTitle", a.title}, {"IconUrl", a.iconPath}, {"Id", a.id}});
    // "Extra" is a key besides the two the tests vary, so each descriptor made here also checks
    // that an additional key does no harm.
    return nlohmann::json{{"Version", version}, {"AppsList-Android", list}, {"Extra", 1}}.dump();
}

std::string pngOf(unsigned rgb) {
    unsigned char px[8 * 8 * 3];
    for (int i = 0; i < 64; ++i) {
        // Each cast keeps the low eight bits: 0x204060 gives 0x20, 0x40 and 0x60.
        px[i * 3] = static_cast<unsigned char>(rgb >> 16);
        px[i * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
        px[i * 3 + 2] = static_cast<unsigned char>(rgb);
    }
    std::string out;
    // The writer hands its bytes to the callback, which appends them to out; 8 * 3 is the length
    // of a row in bytes. One colour gives the same bytes each time, so tests can compare files
    // with it.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &out, 8, 8, 3, px, 8 * 3);
    return out;
}

PromoRun::PromoRun(PromoKind kind, const std::filesystem::path& folder, std::string url,
                   bool offline)
    : kind_(kind) {
    // Set before the world starts, so that the very first request already meets it.
    http_.setOffline(offline);
    world_ = std::make_unique<TestWorld>(TestWorldDef{.offline = offline, .folder = folder});
    world_->engine().services().provide(http_);
    world_->engine().scenes().add(
        SceneDef{"Promo", [this, url](Scene& scene) {
                     auto canvas = game::kit::canvas(scene, "canvas");
                     switch (kind_) {
                         case PromoKind::Popup:
                             handler_ = game::layouts::promoPopup(scene);
                             break;
                         case PromoKind::NativeAd:
                             handler_ = game::layouts::nativeAdCard(scene, canvas.get(), {});
                             break;
                         case PromoKind::MoreApps:
                             handler_ = game::layouts::moreApps(scene, canvas.get(), {});
                             break;
                     }
                     // Set while the scene is being built, before its first frame can ask for the
                     // descriptor.
                     handler_->configFileUrl = url;
                     handler_->logOn = true;
                 }});
    world_->start("Promo");
}

PromoRun::~PromoRun() {
    handler_.reset();
    world_.reset();
}

void PromoRun::settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One frame goes by before busy() is first asked, which gives the handler a chance to begin.
    world_->frames(1);
    // Downloads take real time however fast frames are stepped, hence the sleep and the wall-clock
    // limit. Running out of time is not reported here; the test's own checks then fail.
    while (handler_->busy() && std::chrono::steady_clock::now() < until) {
        world_->frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world_->frames(2);
}

std::string PromoRun::shown() {
    if (handler_->fills() == 0) return "";
    // The pointer cast gives null for the pop-up and the card, which go on below. The reference
    // cast there throws if the handler is of neither sort.
    if (auto* list = dynamic_cast<MoreAppsHandler*>(handler_.get())) {
        std::string out;
        for (const auto& t : list->titles())
            out += (out.empty() ? "" : ",") + t;
        return out;
    }
    auto& promo = dynamic_cast<RandomAppPromo&>(*handler_);
    const bool visible = promo.PromoImage->gameObject().activeSelf() && promo.PromoImage->sprite();
    return (visible ? "" : "hidden:") + promo.id;
}

bool PromoRun::clickPlay() {
    const char* operation = kind_ == PromoKind::MoreApps ? "OpenApp" : "OpenPromotedApp";
    // The rows of the list bind their index, so 0 picks the first; the other two bind no argument.
    auto argument = kind_ == PromoKind::MoreApps ? std::optional<int>(0) : std::nullopt;
    for (ui::Button* b : world_->scene().componentsOf<ui::Button>(true)) {
        // True tells that the click was taken, not that an address was opened; opened() tells
        // that.
        if (b->onClick.boundTo(operation, argument)) return b->click();
    }
    return false;
}

std::vector<std::string> PromoRun::opened() {
    auto& launcher = dynamic_cast<services::RecordingLauncher&>(world_->services().launcher());
    return launcher.openedAddresses();
}

}  // namespace test
