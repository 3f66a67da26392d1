// Desktop notifications through the session's notification service (libnotify). The
// calls block on D-Bus, so they run on a thread of this object's own; show() only
// queues. Without a session bus or a notification daemon (CI, a bare Xvfb) the first
// notification fails with one warning and the later ones are dropped quietly.
#pragma once

#include "platform/services/NotificationPresenter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform::services {

class DesktopNotifier : public NotificationPresenter {
public:
    explicit DesktopNotifier(std::string appName = "Curbside");
    // Shows what is queued still, then stops its thread.
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void show(const ScheduledNotification& notification) override;

private:
    void run();
    bool present(const ScheduledNotification& notification);

    std::string appName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ScheduledNotification> queue_;  // guarded by mutex_
    bool stopping_ = false;                    // guarded by mutex_
    bool unavailable_ = false;                 // the worker thread only
    bool initialised_ = false;                 // the worker thread only
    std::thread thread_;
};

}  // namespace platform::services
