// What the cross-promotion pop-up and its two twins share: a descriptor of promoted apps
// downloaded from configFileUrl, cached with the apps' icons in the data folder, and a
// fill of the screen from it.
//
// At start the fill comes from the cache at once (only missing icons are downloaded),
// then one descriptor check is made per run and class; a strictly newer version
// replaces the cache, every icon is downloaded again and the screen is filled a second
// time. Without a cache the first download creates it and fills the screen. Offline,
// the cache is all there is; every new instance without a cache tries again.
//
// A cache that cannot be read is not shown; the run's check still goes out, and a good
// descriptor replaces it. Downloads accept only http and https, a descriptor up to
// 1 MiB and an icon up to 4 MiB that decodes; both are written to a temporary file and
// renamed, so a cut download never leaves half a file. Every log line starts with the
// feed's prefix; the informational ones only with logOn.
#pragma once

#include "game/promotion/CrossPromoDescriptor.h"
#include "game/promotion/PromoFeed.h"
#include "game/promotion/RunFlag.h"
#include "game/promotion/SelfCrossPromoUtils.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game::promotion {

class CrossPromoHandler : public platform::Component {
public:
    bool logOn = false;
    std::string configFileUrl;  // set by the layout; empty: the cache only

    std::optional<CrossPromoDescriptor> _currentDesc;
    int randomNumberofApps = -1;  // the app chosen at the last fill
    std::string id;               // its Id

    void onStart() override;

    // Marks the run's check as made and downloads the descriptor.
    void checkForUpdates();
    // Reads the cache into _currentDesc (none when it cannot be read).
    void loadConfig();
    // Opens the store page of that app; an Id that is not a package name (letters,
    // digits, dots, underscores) opens nothing and says so.
    std::function<void()> getBtnAction(const std::string& appId) const;

    // Whether a routine of this handler still runs (a download, a fill).
    bool busy() const;
    // How many fills put something on screen.
    int fills() const { return fills_; }

    const PromoFeed& feed() const { return feed_; }
    SelfCrossPromoUtils utils() const;

    // Letters, digits, dots and underscores, and at least one of them.
    static bool isPackageName(std::string_view id);

protected:
    explicit CrossPromoHandler(const PromoFeed& feed) : feed_(feed) {}

    // The class's one-check-per-run flag.
    virtual RunFlag& updatesChecked() = 0;
    // Puts _currentDesc on screen. False when it stopped with an error line (nothing
    // shown or wired), which also keeps this fill from starting the run's check.
    virtual bool fill() = 0;

    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        if (logOn) logInfo(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        logError(fmt::format(format, std::forward<Args>(args)...));
    }

private:
    platform::Routine<> DownloadJsonDescriptor();
    platform::Routine<> updateMoreAppsPage(std::string responseJson);
    platform::Routine<> updateUI(bool forceReplace);
    platform::Routine<bool> downloadImage(int index, std::string url);

    void logInfo(const std::string& text) const;
    void logError(const std::string& text) const;
    void deleteIcons(int from, int end) const;
    void run(platform::Routine<> routine);

    PromoFeed feed_;
    int fills_ = 0;
    std::vector<platform::RoutineHandle> routines_;
};

}  // namespace game::promotion
