/*
 * Turns play time and mission values into event names for the analytics sink, and schedules local
 * notifications. The event methods take their text from eventTexts and send it through LogEvent,
 * which looks the sink up on each call. onCreate settles which copy is registered; the play-time
 * clock and the quit event run only in that one. The clock advances in late update, so an event
 * logged earlier in a frame carries the time up to the frame before.
 */
#include "game/monetisation/UAnalytical.h"

#include "game/monetisation/EventTexts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/LocalNotifications.h"

#include <chrono>
#include <cmath>

namespace game {

using namespace platform;

UAnalytical::UAnalytical() {
    eventTexts::registerEventOperations(*this);
}

void UAnalytical::onCreate() {
    // Returning before the registration keeps registered() false for the copy, so its later hooks
    // do nothing and the game start is not logged twice.
    if (instance.alive() && !instance.is(this)) return;  // a copy whose object goes
    instance.set(self(this));
    if (auto* sink = engine().services().find<services::AnalyticsSink>()) sink->logGameStart();
}

void UAnalytical::onLateUpdate() {
    if (registered()) TotalGamePlayTime += time().deltaTime;
}

void UAnalytical::onApplicationQuit() {
    if (registered()) GameQuitLogEvent();
}

void UAnalytical::LogEvent(std::string_view name) {
    // Fire and forget: without a sink the event goes nowhere and nothing else changes.
    if (auto* sink = engine().services().find<services::AnalyticsSink>()) sink->logEvent(name);
}

std::string UAnalytical::ConvertToTime(float Seconds) {
    return eventTexts::ConvertToTime(Seconds);
}

void UAnalytical::GameQuitLogEvent() {
    LogEvent(eventTexts::gameQuit(TotalGamePlayTime));
}
void UAnalytical::OpenGarageEventLog() {
    LogEvent(eventTexts::garageOpened(TotalGamePlayTime));
}
void UAnalytical::MissionOrLevelStartedEventLog(int MissionNumber) {
    LogEvent(eventTexts::missionStarted(MissionNumber, TotalGamePlayTime));
}
void UAnalytical::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful) {
    LogEvent(eventTexts::missionResult(LevelScore, IsMissionSuccessful));
}
void UAnalytical::PauseEventLog() {
    LogEvent(eventTexts::paused(TotalGamePlayTime));
}
void UAnalytical::BackToMenuFromPauseEventLog() {
    LogEvent(eventTexts::backToMenuFromPause(TotalGamePlayTime));
}
void UAnalytical::BackToMenuFromMissionResultEventLog() {
    LogEvent(eventTexts::backToMenuFromMissionResult(TotalGamePlayTime));
}
void UAnalytical::NextFromMissionResultEventLog() {
    LogEvent(eventTexts::nextFromMissionResult(TotalGamePlayTime));
}

void UAnalytical::SendSimpleNotification(std::string Title, std::string Message,
                                         float TimeInterval) {
    // A year at most: further out a time point would overflow.
    constexpr float kMaxMinutes = 60.0f * 24.0f * 366.0f;
    // NaN compares false with everything, so the range test alone would let it through. The limit
    // is 527,040 minutes in either direction.
    if (!std::isfinite(TimeInterval) || std::fabs(TimeInterval) > kMaxMinutes) {
        log::error("UAnalytical: SendSimpleNotification: {} minutes is not a time to notify at",
                   TimeInterval);
        return;
    }
    auto* notifications = engine().services().find<services::LocalNotifications>();
    if (!notifications) {
        log::warn("UAnalytical: SendSimpleNotification: no notification service");
        return;
    }
    // The ratio of 60 makes the count minutes: 1.5 becomes 90 seconds. Counting in double keeps
    // the fraction until the cast to the clock's own tick.
    const auto in = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<60>>(TimeInterval));
    notifications->schedule(std::string(notificationChannel), std::move(Title), std::move(Message),
                            std::chrono::system_clock::now() + in);
}

}  // namespace game
