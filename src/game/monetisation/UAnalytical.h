// The analytics logger: reports game events to the analytics sink, each as one custom
// event whose name carries its values. It measures play time itself (game time, so
// nothing while paused), records the game-start event when it is created and the
// game-quit event when the application quits (window closed, SIGTERM included).
//
// It sits on the ads object, which survives every scene load; a second copy (on a
// later scene's ads object, which destroys itself) records nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Instance.h"

#include <string>
#include <string_view>

namespace game {

class UAnalytical : public platform::Component {
public:
    static inline platform::Instance<UAnalytical> instance;

    // Seconds of game time since this logger was created.
    float TotalGamePlayTime = 0.0f;

    UAnalytical();
    void onCreate() override;
    // After the frame's regular updates: adds the frame's scaled step.
    void onLateUpdate() override;
    void onApplicationQuit() override;

    // Records a custom event with no parameters.
    void LogEvent(std::string_view name);
    static std::string ConvertToTime(float Seconds);

    void GameQuitLogEvent();
    void OpenGarageEventLog();
    void MissionOrLevelStartedEventLog(int MissionNumber);
    void MissionResultEventLog(int LevelScore, bool IsMissionSuccessful);
    void PauseEventLog();
    void BackToMenuFromPauseEventLog();
    void BackToMenuFromMissionResultEventLog();
    void NextFromMissionResultEventLog();

    // A local notification on the channel "Notification_1", TimeInterval minutes from
    // now (fractions allowed). A time that is not a finite number is refused.
    void SendSimpleNotification(std::string Title, std::string Message, float TimeInterval);

    static constexpr std::string_view notificationChannel = "Notification_1";

private:
    bool registered() const { return instance.is(this); }
};

}  // namespace game
