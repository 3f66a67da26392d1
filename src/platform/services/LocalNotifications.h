// Notifications the game schedules for later ("your free coins are ready").
//
// The schedule is kept in notifications.json in the data folder (written to a
// temporary file and renamed, so a kill leaves the old schedule or the new one), and
// poll() hands each notification whose time has come to the presenter: while the game
// runs, and at the next start for one whose time passed while the game was closed.
// A notification is handed on once and then leaves the schedule. Without a presenter
// (headless runs) a due notification is only logged. Main thread only.
#pragma once

#include "platform/services/NotificationPresenter.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::services {

struct LocalNotificationsDef {
    std::filesystem::path dataFolder{};  // empty: the schedule lives in memory only
    std::unique_ptr<NotificationPresenter> presenter{};
    std::function<std::chrono::system_clock::time_point()> clock{};  // empty: the system's
    std::size_t maxScheduled = 64;  // past it, the one due last is dropped
};

class LocalNotifications {
public:
    static constexpr std::string_view fileName = "notifications.json";

    explicit LocalNotifications(LocalNotificationsDef def = {});
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    void schedule(std::string channelId, std::string title, std::string message,
                  std::chrono::system_clock::time_point fireAt);
    // Shows what is due. At start and once a frame.
    void poll();

    // What still waits, in the order it was scheduled.
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    // How many were handed on since construction.
    std::size_t shown() const { return shown_; }

private:
    std::chrono::system_clock::time_point now() const;
    void load();
    void save();

    LocalNotificationsDef def_;
    std::filesystem::path file_;
    std::vector<ScheduledNotification> scheduled_;
    std::size_t shown_ = 0;
    bool saveFailed_ = false;
};

}  // namespace platform::services
