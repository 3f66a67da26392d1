// Fire-and-forget analytics. On the desktop every event is one JSON line appended to
// analytics.jsonl in the data folder, {"t":<unix ms>,"event":"NAME"}, plus an info log line
// "Analytics: NAME". A file that cannot be written is reported once, then left alone.
// Main thread only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

class AnalyticsSink {
public:
    static constexpr std::string_view fileName = "analytics.jsonl";
    static constexpr std::string_view gameStartEvent = "game_start";

    // dataFolder empty: events are only logged and kept in memory.
    explicit AnalyticsSink(std::filesystem::path dataFolder);

    // A custom event: a name, no parameters. An empty name is ignored with a warning.
    void logEvent(std::string_view name);
    void logGameStart() { logEvent(gameStartEvent); }

    // Every event recorded since construction, oldest first.
    const std::vector<std::string>& events() const { return events_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void append(const std::string& line);

    std::filesystem::path file_;
    std::unique_ptr<std::FILE, FileCloser> out_;
    bool failed_ = false;
    std::vector<std::string> events_;
};

}  // namespace platform::services
