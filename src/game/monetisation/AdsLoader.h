// The one entry point through which every screen asks for advertising.
//
// Placements: each screen change calls one named placement; a rotating
// placement picks a network by its own counter (0→1→2→3→0, advanced on every
// call while "AdsStatus" is true, whatever the network answered) and calls
// that network's show operation. FreeCash marks a free-cash reward as pending
// and always starts at the display network. While the remote switch
// "AdsStatus" is false every placement is silent and writes nothing.
//
// Per-network operations (the placements' targets, and the adapters' hand-on
// when they have nothing ready) and banner operations do nothing unless the
// running platform is android or ios; the counters advance anyway.
//
// Failures: an error raised while a placement runs its network call, a missing
// adapter included, is logged and the placement returns with its counter as it
// was. A banner operation with no display adapter logs an error and does
// nothing.
//
// Analytics: the same event operations as UAnalytical, stamped with this object's own
// play time (it lives for the whole run, so it covers menus and play) and sent through
// `Analyticals`; with no logger they do nothing.
//
// Lifetime: the first AdsLoader becomes `instance` and survives every scene
// load; a later copy destroys its object (and what sits on it). Counters start
// at 0 when the surviving object starts, once per run, and live in memory only.
// That start also keeps the screen from sleeping for the rest of the run.
#pragma once

#include "platform/ads/AdPosition.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace game {

class UAnalytical;

class AdsLoader : public platform::Component {
public:
    static inline platform::Instance<AdsLoader> instance;

    int mainMenuCounter = 0;
    int pauseCounter = 0;
    int pauseRestartCounter = 0;
    int pauseHomeCounter = 0;
    int GOhomeCounter = 0;
    int GONextCounter = 0;
    int GOrestartCounter = 0;
    // Seconds of game time since this object came; never reset or stored.
    float TotalGamePlayTime = 0.0f;
    // The analytics logger, set by the layout that builds the ads object.
    std::shared_ptr<UAnalytical> Analyticals;

    // The registered AdsLoader; throws MissingInstance when there is none (the
    // adapters' hand-on, inside a placement, which catches it).
    static AdsLoader& registered();

    AdsLoader();
    void onCreate() override;
    void onStart() override;
    // After the frame's regular updates: adds the frame's scaled step to the play time.
    void onLateUpdate() override;

    // --- Placements.
    void MainMenu_Ads();
    void PauseMenuAds();
    void Pause_RestartAds();
    void Pause_HomeAds();
    void GameOver_HomeAds();
    void GameOver_NextAds();
    void GameOver_RestartAds();
    void FreeCash();

    // --- Per-network operations.
    void ShowDisplayInterstitial();
    void ShowDisplayRewarded();
    void ShowExchangeInterstitial();
    void ShowExchangeRewarded();
    void ShowExchangeBanner();
    void ShowMediationInterstitial();
    void ShowMediationRewarded();
    void ShowVideoInterstitial();
    void ShowVideoRewarded();

    // --- Banner operations (the display network's banner). The operations that
    // move it, "ShowBanner_Top" and its kin, are the table kBannerPlacements.
    struct BannerPlacement {
        std::string_view operation;
        platform::ads::AdPosition position;
    };
    static constexpr std::array<BannerPlacement, 7> kBannerPlacements{{
        {"ShowBanner_Top", platform::ads::AdPosition::Top},
        {"ShowBanner_TopLeft", platform::ads::AdPosition::TopLeft},
        {"ShowBanner_TopRight", platform::ads::AdPosition::TopRight},
        {"ShowBanner_Bottom", platform::ads::AdPosition::Bottom},
        {"ShowBanner_BottomLeft", platform::ads::AdPosition::BottomLeft},
        {"ShowBanner_BottomRight", platform::ads::AdPosition::BottomRight},
        {"ShowBanner_Center", platform::ads::AdPosition::Center},
    }};
    void ShowBanner();
    void HideBanner();
    void ShowBannerAt(platform::ads::AdPosition position);

    // --- Analytics events (see UAnalytical), with this object's play time.
    void GameQuitLogEvent();
    void OpenGarageEventLog();
    // The number is not written into this owner's text.
    void MissionOrLevelStartedEventLog(int MissionNumber);
    void MissionResultEventLog(int LevelScore, bool IsMissionSuccessful);
    void PauseEventLog();
    void BackToMenuFromPauseEventLog();
    void BackToMenuFromMissionResultEventLog();
    void NextFromMissionResultEventLog();
    // Does nothing: only the logger schedules notifications.
    void SendSimpleNotification(const std::string& Title, const std::string& Message,
                                float TimeInterval);

    // Whether ads may reach a network here: android or ios.
    bool onPhonePlatform() const;
    // The remote switch "AdsStatus" (true until a remote value says otherwise).
    bool adsAllowed() const;

private:
    using Step = void (AdsLoader::*)();
    using Rotation = std::array<Step, 4>;

    void rotate(std::string_view placement, int& counter, const Rotation& rotation,
                bool restartVideo);
    template <class Fn>
    void banner(std::string_view operation, Fn&& fn);
    void logEvent(const std::string& text) const;
};

}  // namespace game
