/*
 * Keeps a list of future notifications in memory and mirrors it to a JSON file. The constructor
 * loads the file, schedule() adds an entry and saves, and poll() takes out what is due, saves,
 * then hands it to the presenter in order of time. Times are held as clock points and stored as
 * whole milliseconds since the epoch. A file that cannot be used is set aside and the list starts
 * empty, while a failed save leaves the list in memory as it was.
 */
#include "platform/services/LocalNotifications.h"

#include "platform/core/Log.h"
#include "platform/services/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::services {
namespace {

using Clock = std::chrono::system_clock;
// Bounds what load() reads into memory; a longer file is refused as a whole.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

std::int64_t toMs(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Clock::time_point fromMs(std::int64_t ms) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(ms)));
}

}  // namespace

// The path is built before load() runs. It stays empty without a data folder, which turns both
// load() and save() into no-ops.
LocalNotifications::LocalNotifications(LocalNotificationsDef def) : def_(std::move(def)) {
    if (!def_.dataFolder.empty()) file_ = def_.dataFolder / std::string(fileName);
    load();
}

LocalNotifications::~LocalNotifications() = default;

Clock::time_point LocalNotifications::now() const {
    return def_.clock ? def_.clock() : Clock::now();
}

void LocalNotifications::schedule(std::string channelId, std::string title, std::string message,
                                  Clock::time_point fireAt) {
    // For the log line only; negative when fireAt has already passed, in which case the next
    // poll() hands it on.
    const auto in = std::chrono::duration_cast<std::chrono::seconds>(fireAt - now());
    log::info("Notification on channel {} in {} s: {}", channelId, in.count(), title);
    scheduled_.push_back({std::move(channelId), std::move(title), std::move(message), fireAt});
    // The limit is at least 1, even when maxScheduled is 0.
    if (scheduled_.size() > std::max<std::size_t>(1, def_.maxScheduled)) {
        // The entry just added takes part, so it is itself dropped when it is due last. With limit
        // 2 and times 10, 30 and 20, the one at 30 goes. Among equal latest times max_element
        // gives the first, which is the one scheduled earlier.
        auto last =
            std::max_element(scheduled_.begin(), scheduled_.end(),
                             [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
        log::warn("Notifications: more than {} scheduled; \"{}\", due last, is dropped",
                  def_.maxScheduled, last->title);
        scheduled_.erase(last);
    }
    save();
}

void LocalNotifications::poll() {
    // Read once, so that every entry is judged against the same moment.
    const auto t = now();
    std::vector<ScheduledNotification> due;
    std::erase_if(scheduled_, [&](const ScheduledNotification& n) {
        // An entry due exactly now is handed on.
        if (n.fireAt > t) return false;
        due.push_back(n);
        return true;
    });
    // Most frames end here, without touching the disk.
    if (due.empty()) return;
    // Off the schedule first: a kill while showing never shows it twice.
    save();
    // The list is in order of scheduling, so what is due is sorted by time first; equal times keep
    // their scheduling order.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
    for (const auto& n : due) {
        // Counts entries that are only logged too.
        ++shown_;
        if (def_.presenter) {
            def_.presenter->show(n);
        } else {
            log::info("Notification due on channel {}: {}", n.channelId, n.title);
        }
    }
}

void LocalNotifications::load() {
    if (file_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    // One byte over the limit is asked for, so a file of exactly the limit passes and a longer one
    // shows itself by filling the buffer.
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));

    std::string why;
    nlohmann::json doc;
    if (in.bad()) {
        why = std::strerror(errno);
    } else if (text.size() > kMaxFileBytes) {
        why = fmt::format("longer than {} bytes", kMaxFileBytes);
    } else {
        // With exceptions turned off, a syntax error comes back as a discarded value, which the
        // next test catches.
        doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("notifications") ||
            !doc["notifications"].is_array())
            why = "not a schedule (an object with a \"notifications\" array)";
    }
    if (!why.empty()) {
        std::filesystem::path aside = file_;
        aside += ".bad";
        // Moved away before the next save() would replace it, so its content can still be looked
        // at.
        std::filesystem::rename(file_, aside, ec);
        log::error("Notifications: schedule {}: {}; it was moved to {} and a new one started",
                   file_.string(), why, aside.string());
        return;
    }
    std::size_t index = 0;
    for (const auto& item : doc["notifications"]) {
        const auto text = [&](const char* key) {
            return item.is_object() && item.contains(key) && item[key].is_string();
        };
        // Checked for presence and type before the get calls below, which would throw on another
        // type. One bad entry costs only itself; the rest are still loaded.
        if (!text("channel") || !text("title") || !text("message") || !item.contains("fireAt") ||
            !item["fireAt"].is_number_integer()) {
            log::error("Notifications: schedule {}: entry {} is not a notification; it is left out",
                       file_.string(), index);
        } else {
            scheduled_.push_back(
                {item["channel"].get<std::string>(), item["title"].get<std::string>(),
                 item["message"].get<std::string>(), fromMs(item["fireAt"].get<std::int64_t>())});
        }
        // Counts the skipped entries as well, so the logged number is the position in the file,
        // from 0.
        ++index;
    }
}

void LocalNotifications::save() {
    if (file_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : scheduled_) {
        list.push_back({{"channel", n.channelId},
                        {"title", n.title},
                        {"message", n.message},
                        {"fireAt", toMs(n.fireAt)}});
    }
    const nlohmann::json doc = {{"notifications", std::move(list)}};
    // The replace handler puts a substitute character for invalid UTF-8 in a title or message,
    // where the default handler would throw.
    const std::string text =
        doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (writeFileAtomically(file_, text, error)) {
        // A success rearms the error line, so a later failure is logged again.
        saveFailed_ = false;
        return;
    }
    // Once per stretch of failures; the schedule stays in memory meanwhile.
    if (!saveFailed_)
        log::error("Notifications: cannot write the schedule {}: {}", file_.string(), error);
    saveFailed_ = true;
}

}  // namespace platform::services
