// Facts about the application and the machine it runs on, and the few things the game asks
// of the operating system: open an address, quit, keep the screen awake, where to keep
// files, a random number.
// Created once in main and handed to whoever needs it. Main thread only.
#pragma once

#include "platform/services/AddressLauncher.h"
#include "platform/services/Addresses.h"
#include "platform/services/Platform.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace platform::services {

enum class Reachability { NotReachable, ViaLocalAreaNetwork };

// Whether the screen may go dark while the game runs: as the desktop is set up to,
// or never (the screen saver held off).
enum class SleepTimeout { SystemSetting, NeverSleep };

struct ServicesConfig {
    std::filesystem::path dataDir{};      // --data-dir; empty: the XDG default
    std::optional<Platform> platform{};   // --platform; empty: builtPlatform()
    bool offline = false;                 // --offline
    std::optional<std::uint64_t> seed{};  // --seed; empty: std::random_device
    bool headless = false;                // --headless: addresses are recorded, never opened
    // How long a reachability answer is reused; it is asked every frame at most.
    std::chrono::milliseconds reachabilityCacheTime{1000};
    // Whether an interface is up, not loopback, with an address. Empty: getifaddrs.
    std::function<bool()> interfaceProbe{};
    // What the reachability cache measures its age with. Empty: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> clock{};
    // Where the game reaches out to; main reads them from the environment.
    Addresses addresses = Addresses::fromBuild();
};

class AppServices {
public:
    // Creates the data folder (an error line when impossible; see dataFolderReady()).
    // launcher: empty means a RecordingLauncher when headless, else a SpawnLauncher.
    explicit AppServices(ServicesConfig config, std::unique_ptr<AddressLauncher> launcher = {});

    Platform runningPlatform() const { return platform_; }
    static std::string_view packageId();

    // NotReachable while offline; else whether the machine has a usable interface,
    // looked up at most once per reachabilityCacheTime.
    Reachability reachability();
    // The automation's {"online": ...} flips this at run time.
    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

    // What the screens ask for; the window keeps the desktop's screen saver off while
    // it is NeverSleep (headless runs only record it). SystemSetting at start.
    void setSleepTimeout(SleepTimeout timeout) { sleepTimeout_ = timeout; }
    SleepTimeout sleepTimeout() const { return sleepTimeout_; }

    // The engine installs what quitting means (end the main loop after this frame).
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    // Marks the quit and calls the handler; later calls do nothing.
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }

    // Opens http/https addresses, and market://details?id=ID as the store's web page.
    // Anything else, control characters, or more than 2048 characters: refused with an
    // error line, returns false.
    bool openAddress(std::string_view address);
    AddressLauncher& launcher() { return *launcher_; }
    const Addresses& addresses() const { return addresses_; }

    // --data-dir, else $XDG_DATA_HOME/curbside, else ~/.local/share/curbside.
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // False when the folder could not be created, is not a folder, or cannot be read;
    // dataFolderProblem() then says why. A folder that can be read but not written is
    // ready: what it holds is used, and writes fail (and are retried) where they happen.
    bool dataFolderReady() const { return dataFolderReady_; }
    const std::string& dataFolderProblem() const { return dataFolderProblem_; }

    // Uniform in [minInclusive, maxExclusive); minInclusive for an empty range.
    int randomRange(int minInclusive, int maxExclusive);

    // The default data folder from the two variables (either may be null). Empty when
    // neither gives an absolute folder.
    static std::filesystem::path defaultDataFolder(const char* xdgDataHome, const char* home);
    static constexpr std::size_t maxAddressLength = 2048;

private:
    void prepareDataFolder();

    Platform platform_;
    bool offline_;
    std::chrono::milliseconds reachabilityCacheTime_;
    std::function<bool()> interfaceProbe_;
    std::function<std::chrono::steady_clock::time_point()> clock_;
    std::optional<std::chrono::steady_clock::time_point> reachabilityCheckedAt_;
    Reachability reachability_ = Reachability::NotReachable;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    std::function<void()> quitHandler_;
    bool quitRequested_ = false;
    std::unique_ptr<AddressLauncher> launcher_;
    Addresses addresses_;
    std::filesystem::path dataFolder_;
    bool dataFolderReady_ = false;
    std::string dataFolderProblem_;
    std::mt19937_64 random_;
};

}  // namespace platform::services
