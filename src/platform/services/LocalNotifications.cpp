#include "platform/services/LocalNotifications.h"

#include "platform/core/Log.h"

namespace platform::services {

void LocalNotifications::schedule(std::string channelId, std::string title, std::string message,
                                  std::chrono::system_clock::time_point fireAt) {
    const auto in =
        std::chrono::duration_cast<std::chrono::seconds>(fireAt - std::chrono::system_clock::now());
    log::info("Notification on channel {} in {} s: {}", channelId, in.count(), title);
    scheduled_.push_back({std::move(channelId), std::move(title), std::move(message), fireAt});
}

}  // namespace platform::services
