// What puts a due notification in front of the player. LocalNotifications decides
// when; a presenter only shows. show() must return at once (no blocking on a desktop
// service): the desktop one hands the work to a thread of its own.
#pragma once

#include <chrono>
#include <string>

namespace platform::services {

struct ScheduledNotification {
    std::string channelId;
    std::string title;
    std::string message;
    std::chrono::system_clock::time_point fireAt;
    bool operator==(const ScheduledNotification&) const = default;
};

class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    virtual void show(const ScheduledNotification& notification) = 0;
};

}  // namespace platform::services
