// Notifications the game schedules for later ("your free coins are ready"). The desktop
// shows none: it logs an info line and keeps the list. Main thread only.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform::services {

struct ScheduledNotification {
    std::string channelId;
    std::string title;
    std::string message;
    std::chrono::system_clock::time_point fireAt;
};

class LocalNotifications {
public:
    void schedule(std::string channelId, std::string title, std::string message,
                  std::chrono::system_clock::time_point fireAt);
    // Everything scheduled since construction, in call order.
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }

private:
    std::vector<ScheduledNotification> scheduled_;
};

}  // namespace platform::services
