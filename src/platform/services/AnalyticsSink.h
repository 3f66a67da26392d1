// Fire-and-forget analytics. Every event is one JSON line, {"t":<unix ms>,"event":"NAME"},
// appended to analytics.jsonl in the data folder, plus an info log line "Analytics: NAME".
//
// With a collector address the events also go there: batches of lines POSTed as JSON
// Lines by the HTTP client's worker thread. Events the collector has not accepted yet
// wait in analytics-outbox.jsonl, so they survive the run and are sent by a later one;
// a failed batch is tried again later, waiting longer after each failure.
//
// Durability: a line is one write() of the whole line, so a kill leaves at most a torn
// last line; that is cut off when the file is opened again and never read as an event.
// The outbox is rewritten through a temporary file and a rename. Both files are capped:
// past the cap the oldest events are dropped, with one warning per run and file.
// A file that cannot be written is reported once, then left alone.
//
// Memory stays bounded: the outbox is capped and only the latest events are remembered.
// Main thread only (poll() once a frame).
#pragma once

#include "platform/net/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

struct AnalyticsSinkDef {
    std::filesystem::path dataFolder{};  // empty: events are only logged and remembered
    std::string collectorUrl{};          // empty: nothing is sent
    net::HttpClient* http = nullptr;     // for the collector; must outlive the sink
    std::size_t maxFileBytes = 1024 * 1024;
    std::size_t batchEvents = 100;
    std::chrono::milliseconds firstRetry{2000};
    std::chrono::milliseconds lastRetry{std::chrono::minutes(5)};
    std::size_t rememberedEvents = 256;
};

class AnalyticsSink {
public:
    static constexpr std::string_view fileName = "analytics.jsonl";
    static constexpr std::string_view outboxFileName = "analytics-outbox.jsonl";
    static constexpr std::string_view gameStartEvent = "game_start";
    static constexpr std::string_view contentType = "application/x-ndjson";

    explicit AnalyticsSink(AnalyticsSinkDef def);
    explicit AnalyticsSink(std::filesystem::path dataFolder)
        : AnalyticsSink(AnalyticsSinkDef{.dataFolder = std::move(dataFolder)}) {}
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // A custom event: a name, no parameters. An empty name is ignored with a warning.
    void logEvent(std::string_view name);
    void logGameStart() { logEvent(gameStartEvent); }

    // Sends the next batch when one is due, and takes in the collector's answer.
    void poll();

    // The latest events recorded by this sink (at most rememberedEvents), oldest first.
    std::vector<std::string> events() const;
    // Every event recorded by this sink.
    std::uint64_t recorded() const { return recorded_; }
    // Events not yet accepted by the collector (from earlier runs too).
    std::size_t pending() const { return pending_.size(); }
    bool sending() const { return inFlight_ != nullptr; }

private:
    struct Pending {
        std::uint64_t seq;
        std::string line;  // without its newline
    };
    // One append-only JSON Lines file with a cap.
    class LineFile;

    void takeAnswer();
    void send();
    void capPending();
    void saveOutbox();

    AnalyticsSinkDef def_;
    std::unique_ptr<LineFile> record_;
    std::unique_ptr<LineFile> outbox_;
    std::deque<std::string> remembered_;
    std::uint64_t recorded_ = 0;

    std::deque<Pending> pending_;
    std::size_t pendingBytes_ = 0;
    std::uint64_t nextSeq_ = 0;
    bool droppedPending_ = false;
    std::shared_ptr<net::HttpRequest> inFlight_;
    std::uint64_t inFlightLast_ = 0;  // seq of the last line of the batch in flight
    std::size_t inFlightCount_ = 0;
    std::chrono::steady_clock::time_point nextAttempt_{};
    std::chrono::milliseconds retry_{0};
    int failures_ = 0;
};

}  // namespace platform::services
