/*
 * Settles at construction the platform, the launcher, the random seed and the data folder, and
 * answers the game's later requests from that state. Parts the configuration leaves empty are
 * filled with real ones, such as the interface probe and the steady clock. An address first passes
 * a check that either refuses it or turns it into what the desktop can open; only then does the
 * launcher see it. A data folder that cannot be used does not stop construction: it leaves the
 * ready flag unset and a text saying why.
 */
#include "platform/services/AppServices.h"

#include "BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/services/RecordingLauncher.h"
#include "platform/services/SpawnLauncher.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::services {
namespace {

bool anyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    // Frees the list on each way out, including the early return in the loop.
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, &freeifaddrs);
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if ((family == AF_INET || family == AF_INET6) && (i->ifa_flags & IFF_UP) &&
            !(i->ifa_flags & IFF_LOOPBACK)) {
            return true;
        }
    }
    return false;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The address as it may appear in a log line: control characters escaped, cut short.
std::string printable(std::string_view address) {
    constexpr size_t kShown = 200;
    std::string out;
    for (unsigned char c : address.substr(0, kShown)) {
        if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > kShown) out += fmt::format("... ({} characters)", address.size());
    return out;
}

bool isPackageIdCharacter(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_';
}

struct Target {
    std::string address;  // what the launcher gets; empty when refused
    std::string why;      // why refused
};

// What the desktop opens for an address the game asks for.
Target desktopTarget(std::string_view address, std::string_view storePage) {
    if (address.size() > AppServices::maxAddressLength) {
        return {{}, fmt::format("longer than {} characters", AppServices::maxAddressLength)};
    }
    // Bytes from 0x80 up pass this test, so UTF-8 text in an address is not refused here.
    if (std::any_of(address.begin(), address.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        return {{}, "contains control characters"};
    }
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return {{}, "has no scheme"};
    const std::string scheme = lower(address.substr(0, colon));
    const std::string_view rest = address.substr(colon + 1);

    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() == 2) return {{}, "has no host"};
        return {std::string(address), {}};
    }
    if (scheme == "market") {
        // The phone store's rating link; the desktop shows the same app's web page.
        constexpr std::string_view details = "//details?id=";
        if (!rest.starts_with(details))
            return {{}, "only market://details?id= links are supported"};
        std::string_view id = rest.substr(details.size());
        // Further parameters are cut off: com.a.b&x=1 gives com.a.b. Without an & the search gives
        // npos and substr keeps the whole id.
        id = id.substr(0, id.find('&'));
        // The id is glued onto the store page as it is, so characters that could start another
        // parameter or a fragment must not get through.
        if (id.empty() || !std::all_of(id.begin(), id.end(),
                                       [](unsigned char c) { return isPackageIdCharacter(c); })) {
            return {{}, "the id is not a package identifier"};
        }
        return {std::string(storePage) + std::string(id), {}};
    }
    return {{}, fmt::format("scheme \"{}\" is not one the game opens", printable(scheme))};
}

std::filesystem::path homeFolder() {
    // An empty HOME counts as unset; the user database is asked next, and an empty path means that
    // neither gave a folder.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

AppServices::AppServices(ServicesConfig config, std::unique_ptr<AddressLauncher> launcher)
    : platform_(config.platform.value_or(builtPlatform())),
      offline_(config.offline),
      reachabilityCacheTime_(config.reachabilityCacheTime),
      interfaceProbe_(config.interfaceProbe ? std::move(config.interfaceProbe)
                                            : std::function<bool()>(&anyInterfaceUp)),
      clock_(config.clock ? std::move(config.clock)
                          : [] { return std::chrono::steady_clock::now(); }),
      launcher_(std::move(launcher)),
      addresses_(std::move(config.addresses)) {
    if (!launcher_) {
        if (config.headless) {
            launcher_ = std::make_unique<RecordingLauncher>();
        } else {
            launcher_ = std::make_unique<SpawnLauncher>();
        }
    }
    // A fixed seed makes randomRange() repeat its sequence for the same calls; otherwise four
    // device values are mixed into the generator's state.
    if (config.seed) {
        random_.seed(*config.seed);
    } else {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device()};
        random_.seed(seq);
    }
    if (!config.dataDir.empty()) {
        dataFolder_ = config.dataDir;
    } else {
        // Kept in a named string because defaultDataFolder() gets a pointer into it.
        const std::string home = homeFolder().string();
        dataFolder_ =
            defaultDataFolder(std::getenv("XDG_DATA_HOME"), home.empty() ? nullptr : home.c_str());
    }
    prepareDataFolder();
}

std::string_view AppServices::packageId() {
    return build::packageId;
}

Reachability AppServices::reachability() {
    // Tested before the cache and without touching it, so going offline shows at once.
    if (offline_) return Reachability::NotReachable;
    const auto now = clock_();
    // The empty reachabilityCheckedAt_ forces the first probe. With the default 1000 ms, a probe
    // at 5.0 s answers until just before 6.0 s, so a change of network can show that much later.
    if (!reachabilityCheckedAt_ || now - *reachabilityCheckedAt_ >= reachabilityCacheTime_) {
        reachability_ =
            interfaceProbe_() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
        reachabilityCheckedAt_ = now;
    }
    return reachability_;
}

void AppServices::requestQuit() {
    if (quitRequested_) return;
    // Set before the handler runs, so a handler that calls requestQuit() again does not recurse.
    // Without a handler the request is still recorded.
    quitRequested_ = true;
    if (quitHandler_) quitHandler_();
}

bool AppServices::openAddress(std::string_view address) {
    const Target target = desktopTarget(address, addresses_.storePage);
    if (target.address.empty()) {
        // The refused address may hold control characters that would break up the log line, hence
        // printable().
        log::error("Refusing to open address \"{}\": {}", printable(address), target.why);
        return false;
    }
    log::info("Opening address {}", target.address);
    return launcher_->launch(target.address);
}

int AppServices::randomRange(int minInclusive, int maxExclusive) {
    // Past this test maxExclusive is above minInclusive, so subtracting 1 cannot overflow. The
    // distribution includes both ends: 0 and 3 give 0, 1 or 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(random_);
}

std::filesystem::path AppServices::defaultDataFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "curbside";
    }
    if (home && *home && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".local" / "share" / "curbside";
    }
    return {};
}

void AppServices::prepareDataFolder() {
    if (dataFolder_.empty()) {
        dataFolderProblem_ = "No data folder: give --data-dir, or set HOME or XDG_DATA_HOME";
        log::error("{}", dataFolderProblem_);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataFolder_, ec);
    // Each further check runs only while ec is clear, so the first failure is the one reported.
    if (!ec && !std::filesystem::is_directory(dataFolder_, ec)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    // Read permission lets the folder be listed, execute permission lets the files in it be
    // reached; both are needed.
    if (!ec && ::access(dataFolder_.c_str(), R_OK | X_OK) != 0) {
        ec = std::error_code(errno, std::generic_category());
    }
    if (ec) {
        dataFolderProblem_ =
            fmt::format("Data folder {} cannot be used: {}", dataFolder_.string(), ec.message());
        log::error("{}", dataFolderProblem_);
        return;
    }
    if (::access(dataFolder_.c_str(), W_OK) != 0) {
        log::warn("Data folder {} cannot be written: {}", dataFolder_.string(),
                  std::strerror(errno));
    }
    dataFolderReady_ = true;
}

}  // namespace platform::services
