/*
 * Tests a notification schedule that is kept in a file, shows what is due when poll() is called,
 * and carries the rest over to the next run. The fixture supplies a clock moved by hand and a
 * presenter that records instead of displaying. Building a second LocalNotifications on the same
 * folder stands for a restart of the game. The last test covers the desktop presenter when no
 * session bus can be reached.
 */
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotifications.h"

#include "platform/services/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace platform::services {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;
using test::TempFolder;

// The schedule owns its presenter, so the records go into a vector outside it that can still be
// read after a simulated run has ended.
class Shown : public NotificationPresenter {
public:
    explicit Shown(std::vector<ScheduledNotification>& into) : into_(into) {}
    void show(const ScheduledNotification& n) override { into_.push_back(n); }

private:
    std::vector<ScheduledNotification>& into_;
};

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { log::clearHistory(); }
    // Every call makes a new presenter, but all of them share the folder, the list and the clock,
    // as successive runs would.
    LocalNotificationsDef def() {
        return {.dataFolder = folder.path(),
                .presenter = std::make_unique<Shown>(shown),
                .clock = [this] { return now; }};
    }
    TempFolder folder;
    std::vector<ScheduledNotification> shown;
    // A fixed starting point keeps the results independent of the real time.
    Clock::time_point now = Clock::time_point(std::chrono::hours(490000));
};

TEST_F(LocalNotificationsTest, ShownWhenDueWhileTheGameRuns) {
    LocalNotifications n(def());
    // Added with the later one first, so showing them in order of adding would fail.
    n.schedule("Notification_1", "Coins", "Your coins wait", now + 10min);
    n.schedule("Notification_1", "Soon", "first", now + 1min);
    n.poll();
    EXPECT_TRUE(shown.empty());
    // Two minutes pass the 1 min entry only; the next ten bring the clock to 12 min, past the
    // other.
    now += 2min;
    n.poll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Soon");
    now += 10min;
    n.poll();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].message, "Your coins wait");
    EXPECT_TRUE(n.scheduled().empty());
    EXPECT_TRUE(log::contains("Notification on channel Notification_1 in 600 s: Coins"));
}

TEST_F(LocalNotificationsTest, OneDueWhileTheGameWasClosedIsShownAtTheNextStart) {
    {
        LocalNotifications n(def());
        n.schedule("Notification_1", "Coins", "Your coins wait", now + 30min);
        n.schedule("Notification_1", "Later", "tomorrow", now + 24h);
    }
    // One entry is now 30 minutes overdue and the other still 23 hours away.
    now += 1h;
    LocalNotifications next(def());
    // Loading shows nothing by itself; both entries wait for poll().
    ASSERT_EQ(next.scheduled().size(), 2u);
    next.poll();
    ASSERT_EQ(shown.size(), 1u);
    // The restored entry keeps its original due time, not the time it was shown.
    EXPECT_EQ(shown[0],
              (ScheduledNotification{"Notification_1", "Coins", "Your coins wait", now - 30min}));
    // Once shown, it has left the file too.
    LocalNotifications third(def());
    ASSERT_EQ(third.scheduled().size(), 1u);
    EXPECT_EQ(third.scheduled()[0].title, "Later");
}

TEST_F(LocalNotificationsTest, ADamagedScheduleIsMovedAsideAndANewOneStarted) {
    // Text that breaks off, a top level that isn't an object, and a list of the wrong type: each
    // makes the whole file unusable.
    const char* damaged[] = {"{\"notifications\": [", "[]", "{\"notifications\": {}}"};
    for (const char* text : damaged) {
        test::writeFile(folder / "notifications.json", text);
        LocalNotifications n(def());
        EXPECT_TRUE(n.scheduled().empty()) << text;
        // The damaged text is kept unchanged under another name, and the new schedule can be saved
        // and loaded.
        EXPECT_EQ(test::readFile(folder / "notifications.json.bad"), text);
        n.schedule("c", "t", "m", now + 1min);
        LocalNotifications again(def());
        EXPECT_EQ(again.scheduled().size(), 1u);
        std::filesystem::remove(folder / "notifications.json");
    }
    // Entries of the wrong shape are left out, the rest kept.
    test::writeFile(folder / "notifications.json",
                    R"({"notifications": [{"channel": "c", "title": 3, "message": "m", "fireAt": 1},
                                          {"channel": "c", "title": "ok", "message": "m", "fireAt": 5}]})");
    LocalNotifications mixed(def());
    // The title 3 is a number, so entry 0 is dropped with an error. The other is long past due but
    // stays listed, since poll() hasn't run.
    ASSERT_EQ(mixed.scheduled().size(), 1u);
    EXPECT_EQ(mixed.scheduled()[0].title, "ok");
    EXPECT_EQ(test::errorsWith("entry 0 is not a notification"), 1u);
}

TEST_F(LocalNotificationsTest, TheScheduleIsCapped) {
    auto d = def();
    d.maxScheduled = 2;
    LocalNotifications n(std::move(d));
    n.schedule("c", "a", "m", now + 1min);
    n.schedule("c", "far", "m", now + 9min);
    n.schedule("c", "b", "m", now + 2min);
    // The entry dropped is the one due last, not the one added last: "far" at 9 min makes way for
    // "b" at 2 min.
    ASSERT_EQ(n.scheduled().size(), 2u);
    EXPECT_EQ(n.scheduled()[0].title, "a");
    EXPECT_EQ(n.scheduled()[1].title, "b");
}

TEST(LocalNotificationsInMemory, WithoutPresenterOrFolderDueOnesAreLogged) {
    log::clearHistory();
    LocalNotifications n;
    // No clock was passed in, so the due time is set against the real one, a second in the past.
    n.schedule("Notification_1", "Now", "m", Clock::now() - 1s);
    n.poll();
    // Counted as shown even though there is only the log to show it in.
    EXPECT_EQ(n.shown(), 1u);
    EXPECT_TRUE(log::contains("Notification due on channel Notification_1: Now"));
}

// CI and a bare virtual display have no session bus: one line, and nothing hangs.
TEST(DesktopNotifier, WithoutASessionBusSaysSoOnce) {
    log::clearHistory();
    TempFolder runtime;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, because changing the environment may invalidate the pointer from getenv;
    // afterwards the pointer only tells whether the variable was set.
    const std::string savedBus = bus ? bus : "";
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedXdg = xdg ? xdg : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty runtime folder, so no bus socket can be found there either.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    {
        DesktopNotifier notifier;
        for (int i = 0; i < 3; ++i)
            notifier.show({"Notification_1", "Coins", "Your coins wait", Clock::now()});
    }
    // The environment belongs to the whole process and is restored before the check. The bus
    // variable is already unset, so it needs no else branch; the other was replaced and must be
    // removed if it wasn't there before.
    if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    if (xdg)
        setenv("XDG_RUNTIME_DIR", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(log::count("Notifications: no desktop session bus"), 1u);
}

}  // namespace
}  // namespace platform::services
