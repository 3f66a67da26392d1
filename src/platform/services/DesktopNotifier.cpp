/*
 * Hands notifications from the caller to one worker thread that talks to libnotify. show() puts a
 * copy in a queue under the mutex and wakes the worker; run() takes them out in order and calls
 * present() with the lock released, so a slow desktop service does not hold up show(). The library
 * is opened and initialised on that thread at the first notification, and the first failure turns
 * the later ones into silent drops. Destruction sets the stop flag, wakes the worker and waits
 * until the queue is empty.
 */
#include "platform/services/DesktopNotifier.h"

#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::services {
namespace {

// GLib would start a bus of its own through X11 when none is there; never do that.
bool sessionBusKnown() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    // Without an address in the environment, a socket named "bus" in the runtime folder is the
    // usual place of a session bus. The error code keeps exists() from throwing, and an error
    // counts as no bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// libnotify, opened with openOnce<Notify>() on the notifier's thread when the first
// notification is due (see SharedLibrary): it and the twenty libraries it needs are no
// part of the start. Its GLib functions come from the same opening.
struct Notify {
    static constexpr const char* kSoname = "libnotify.so.4";
    // Each pointer takes its type from the library's header, so a call through it is checked like
    // a direct one. They are null until bind() has run.
    decltype(&notify_init) init = nullptr;
    decltype(&notify_uninit) uninit = nullptr;
    decltype(&notify_notification_new) notificationNew = nullptr;
    decltype(&notify_notification_show) notificationShow = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;

    void bind(SharedLibrary& library) {
        library.bind(init, "notify_init");
        library.bind(uninit, "notify_uninit");
        library.bind(notificationNew, "notify_notification_new");
        library.bind(notificationShow, "notify_notification_show");
        library.bind(objectUnref, "g_object_unref");
        library.bind(errorFree, "g_error_free");
    }
};

}  // namespace

DesktopNotifier::DesktopNotifier(std::string appName) : appName_(std::move(appName)) {
    // Started in the body, when the members that run() uses are already initialised.
    thread_ = std::thread([this] { run(); });
}

DesktopNotifier::~DesktopNotifier() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex: otherwise the worker could test the condition, miss the change and
        // then sleep through the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker uses this object's members, so they may not be destroyed before it has ended.
    // This waits for a desktop call that is still under way.
    thread_.join();
}

void DesktopNotifier::show(const ScheduledNotification& notification) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(notification);
    }
    wake_.notify_all();
}

void DesktopNotifier::run() {
    for (;;) {
        ScheduledNotification next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ended with nothing queued, so stopping_ must be set. Testing the queue and
            // not the flag is what lets the entries still waiting go out first.
            if (queue_.empty()) break;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // Once unavailable_ is set, entries are still taken out but not presented, so the queue
        // cannot grow and the warning is not repeated.
        if (!unavailable_ && !present(next)) unavailable_ = true;
    }
    // Only after a successful init, and on the same thread that made it.
    if (initialised_) opened<Notify>().uninit();
}

bool DesktopNotifier::present(const ScheduledNotification& n) {
    if (!initialised_) {
        if (!sessionBusKnown()) {
            log::warn("Notifications: no desktop session bus; notifications are not shown");
            return false;
        }
        std::string why;
        const Notify* notify = openOnce<Notify>(&why);
        if (!notify) {
            log::warn("Notifications: {}; notifications are not shown", why);
            return false;
        }
        if (!notify->init(appName_.c_str())) {
            log::warn(
                "Notifications: the desktop's notification service cannot be reached; "
                "notifications are not shown");
            return false;
        }
        // Set only when the bus, the library and init have all succeeded; later notifications skip
        // these steps.
        initialised_ = true;
    }
    const Notify& notify = opened<Notify>();
    NotifyNotification* shown = notify.notificationNew(n.title.c_str(), n.message.c_str(), nullptr);
    // Must start as null: GLib fills it in only on failure, and the caller then owns the error and
    // frees it below.
    GError* error = nullptr;
    const bool ok = notify.notificationShow(shown, &error);
    if (!ok) {
        log::warn(
            "Notifications: the desktop did not show a notification ({}); notifications "
            "are not shown",
            error && error->message ? error->message : "no reason given");
    } else {
        log::info("Notifications: shown \"{}\"", n.title);
    }
    if (error) notify.errorFree(error);
    // Gives back the reference that notificationNew returned, whether or not the notification was
    // shown.
    notify.objectUnref(shown);
    return ok;
}

}  // namespace platform::services
