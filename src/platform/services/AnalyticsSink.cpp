#include "platform/services/AnalyticsSink.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform::services {

AnalyticsSink::AnalyticsSink(std::filesystem::path dataFolder)
    : file_(dataFolder.empty() ? std::filesystem::path() : dataFolder / std::string(fileName)) {
}

void AnalyticsSink::logEvent(std::string_view name) {
    if (name.empty()) {
        log::warn("Analytics: an event without a name was ignored");
        return;
    }
    events_.emplace_back(name);
    log::info("Analytics: {}", name);

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    nlohmann::ordered_json line;
    line["t"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    line["event"] = name;
    // Invalid UTF-8 in a name becomes U+FFFD rather than an exception.
    append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void AnalyticsSink::append(const std::string& line) {
    if (file_.empty() || failed_) return;
    if (!out_) out_.reset(std::fopen(file_.c_str(), "ae"));  // append, close-on-exec
    // One write and a flush per event: a crash loses nothing already recorded.
    if (!out_ || std::fwrite(line.data(), 1, line.size(), out_.get()) != line.size() ||
        std::fflush(out_.get()) != 0) {
        failed_ = true;
        log::error("Analytics: cannot write {}: {}; events are no longer saved", file_.string(),
                   std::strerror(errno));
        out_.reset();
    }
}

}  // namespace platform::services
