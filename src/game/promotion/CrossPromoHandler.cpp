/*
 * Brings a promoted-app list to the screen from the cache, from a download, or from one after the
 * other. Both ways end in updateUI, which fetches icons one at a time and then calls the
 * subclass's fill. A downloaded text passes through updateMoreAppsPage first, which compares
 * versions, removes surplus icons, writes the cache and sets _currentDesc. The routines give up
 * the frame while a request is pending, so _currentDesc and the icon files can change between
 * their steps. _currentDesc has to be set before updateUI runs, and updatesChecked() before a
 * descriptor download starts.
 */
#include "game/promotion/CrossPromoHandler.h"

#include "game/promotion/RoutineWithResult.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AppServices.h"
#include "platform/services/AtomicFile.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>

namespace game::promotion {

using namespace platform;

namespace {

// The same limit bounds the read in loadConfig, so a descriptor that fits the download also fits
// when it is read back from the cache.
const net::RequestOptions kDescriptorRequest{.maxBytes = CrossPromoDescriptor::maxBytes};
const net::RequestOptions kIconRequest{.maxBytes = SelfCrossPromoUtils::maxIconBytes};

// Enough of a look to refuse what is not an image before it is kept.
bool looksLikeImage(const std::string& bytes) {
    // stbi_info_from_memory parses the header and decodes no pixels. It takes the length as an
    // int, so the INT_MAX test must come before the cast.
    int w = 0, h = 0, channels = 0;
    return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT_MAX) &&
           stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &w, &h, &channels) &&
           w > 0 && h > 0 && w <= ui::Texture::kMaxSide && h <= ui::Texture::kMaxSide;
}

std::string percentEncoded(std::string_view text) {
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for negative values, which a plain char
    // may give for bytes above 127. Encoding goes byte by byte, so a space becomes %20.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

}  // namespace

bool CrossPromoHandler::isPackageName(std::string_view id) {
    // The empty test is needed because all_of is true for an empty range. "com.example.app"
    // passes; "com.example-app" fails at the hyphen.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

SelfCrossPromoUtils CrossPromoHandler::utils() const {
    return SelfCrossPromoUtils(engine().services().get<services::AppServices>().dataFolder(),
                               feed_);
}

void CrossPromoHandler::logInfo(const std::string& text) const {
    log::info("{}{}", feed_.logPrefix, text);
}

void CrossPromoHandler::logError(const std::string& text) const {
    log::error("{}{}", feed_.logPrefix, text);
}

bool CrossPromoHandler::busy() const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [](const RoutineHandle& r) { return r.running(); });
}

void CrossPromoHandler::run(Routine<> routine) {
    // Handles of ended routines are dropped at each start, so the list does not grow with every
    // run; the running ones must stay, because busy() looks only here.
    std::erase_if(routines_, [](const RoutineHandle& r) { return !r.running(); });
    routines_.push_back(startRoutine(std::move(routine)));
}

void CrossPromoHandler::onStart() {
    const auto files = utils();
    if (files.ConfigFileExists()) {
        loadConfig();
        // loadConfig must come first, since updateUI works from _currentDesc. With a readable
        // cache the run's check is left to updateUI, which makes it after a successful fill.
        run(updateUI(false));
        // A cache that cannot be read would otherwise stay for good: the check may
        // bring a good descriptor to replace it.
        if (!_currentDesc && !updatesChecked()) checkForUpdates();
    } else {
        checkForUpdates();
    }
    info("data path: {}", files.GetSettingsFilePath().string());
}

void CrossPromoHandler::checkForUpdates() {
    // Set before the download and not after it, so a failed download uses up the check too. An
    // instance that starts without a cache comes here without looking at the flag.
    updatesChecked().set();
    run(DownloadJsonDescriptor());
}

void CrossPromoHandler::loadConfig() {
    _currentDesc.reset();
    const auto path = utils().GetSettingsFilePath();
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit, so an oversized file reaches the parser as 1048577 bytes and
    // is not cut to a length that looks allowed. A file that does not open gives a gcount of 0 and
    // an empty text.
    std::string text(CrossPromoDescriptor::maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    _currentDesc = CrossPromoDescriptor::parseResponse(text, feed_.logPrefix);
}

Routine<> CrossPromoHandler::DownloadJsonDescriptor() {
    if (configFileUrl.empty()) {
        info("no descriptor address; the cache is all there is");
        co_return;
    }
    auto* http = engine().services().find<net::HttpClient>();
    if (!http) {
        error("WWW error: no HTTP client");
        co_return;
    }
    auto request = http->get(configFileUrl, kDescriptorRequest);
    while (!request->done())
        co_await NextFrame{};
    if (!request->ok()) {
        error("WWW error: {}", request->error());
        co_return;
    }
    info("Descriptor downloaded");
    co_await updateMoreAppsPage(request->body());
}

// Takes the text by value, so the coroutine frame owns it for as long as the routine is suspended.
Routine<> CrossPromoHandler::updateMoreAppsPage(std::string responseJson) {
    auto desc = CrossPromoDescriptor::parseResponse(responseJson, feed_.logPrefix);
    if (!desc) {
        error("Error parsing downloaded descriptor file");
        co_return;
    }
    const auto files = utils();
    bool forceReplace = false;
    if (files.ConfigFileExists() && _currentDesc) {
        // An equal version counts as old: with 4 in the cache, 3 and 4 stop here and 5 goes on. A
        // changed list needs a higher Version to replace the cache.
        if (desc->Version <= _currentDesc->Version) {
            info("Downloaded version is not new.");
            co_return;
        }
        // Only the surplus goes: from 5 apps to 3, icons 3 and 4 are removed, while 0 to 2 stay
        // until updateUI overwrites them. When the list grows, the range is empty.
        deleteIcons(desc->AppsCount, _currentDesc->AppsCount);
        forceReplace = true;
    } else if (files.ConfigFileExists()) {
        // Replaces a cache that could not be read: its icons belong to an unknown list.
        deleteIcons(desc->AppsCount, -1);
        forceReplace = true;
    } else {
        // forceReplace stays false, so updateUI downloads only icons that have no file. It does
        // not start another check, because the flag was set before this download began.
        info("First time file load");
    }
    std::string why;
    if (!services::writeFileAtomically(files.GetSettingsFilePath(), responseJson, why))
        error("cannot write {}: {}; the descriptor is used for this run only",
              files.GetSettingsFilePath().string(), why);
    _currentDesc = std::move(desc);
    co_await updateUI(forceReplace);
}

void CrossPromoHandler::deleteIcons(int from, int end) const {
    const auto files = utils();
    // The error_code overloads report through ec and do not throw, so a file that is missing or
    // cannot be removed does not stop the loop.
    std::error_code ec;
    // end < 0: as far as icon files go on.
    for (int i = std::max(0, from);
         end < 0 ? std::filesystem::exists(files.GetImagePath(i), ec) : i < end; ++i) {
        std::filesystem::remove(files.GetImagePath(i), ec);
    }
}

Routine<> CrossPromoHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        co_return;
    }
    const std::vector<AppItem> items = _currentDesc->Items;  // the list may be replaced meanwhile
    const auto files = utils();
    std::error_code ec;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!forceReplace && std::filesystem::exists(files.GetImagePath(i), ec)) continue;
        RoutineWithResult<bool> download;
        co_await download.run(downloadImage(i, items[static_cast<std::size_t>(i)].IconUrl));
        // A failed icon does not end the loop; fill decides what to do about a missing file.
        if (!download.result.value_or(false)) error("Failded to load image");
    }
    // A failed fill leaves before the count and the check, so fills() stays as it was.
    if (!fill()) co_return;
    ++fills_;
    // A forced fill already comes from a fresh download and needs no check. The flag is set before
    // the wait, so no other instance of the class starts the same check meanwhile.
    if (!forceReplace && !updatesChecked()) {
        updatesChecked().set();
        co_await DownloadJsonDescriptor();
    }
}

Routine<bool> CrossPromoHandler::downloadImage(int index, std::string url) {
    auto* http = engine().services().find<net::HttpClient>();
    if (!http) {
        error("WWW error: no HTTP client");
        co_return false;
    }
    auto request = http->get(std::move(url), kIconRequest);
    while (!request->done())
        co_await NextFrame{};
    if (!request->ok()) {
        error("WWW error: {}", request->error());
        co_return false;
    }
    if (!looksLikeImage(request->body())) {
        error("icon {} is not an image; the one kept before stays", index);
        co_return false;
    }
    // The file name carries the position in Items and not the app's Id, which is why a replaced
    // list needs its icons downloaded again.
    const auto path = utils().GetImagePath(index);
    std::string why;
    if (!services::writeFileAtomically(path, request->body(), why)) {
        error("cannot write {}: {}", path.string(), why);
        co_return false;
    }
    co_return true;
}

std::function<void()> CrossPromoHandler::getBtnAction(const std::string& appId) const {
    if (!isPackageName(appId)) {
        const std::string prefix(feed_.logPrefix);
        // The Id is cut to 100 bytes and encoded, so a line break in it shows as %0A and the
        // message stays on one line.
        log::error("{}the app id \"{}\" is not a package name; its store page is not opened",
                   prefix, percentEncoded(appId.substr(0, 100)));
        return [prefix] { log::error("{}this app has no store page to open", prefix); };
    }
    auto& app = engine().services().get<services::AppServices>();
    // The Id has passed isPackageName here, so encoding leaves its ASCII letters, digits, dots and
    // underscores as they are.
    const std::string address = app.addresses().storePage + percentEncoded(appId);
    // Captures the address by value and not the handler, so the action does not depend on this
    // object's lifetime. It does hold a reference to AppServices, which must outlive it.
    return [&app, address] { app.openAddress(address); };
}

}  // namespace game::promotion
