// The game's remote settings: fetched once at start, applied on the main thread, and
// cached in the data folder so the next run starts with the last good values.
//
// A bad answer or a corrupt cache file changes nothing (the last good values stay: the
// network's, else the cache's, else the caller's defaults) and logs one error line that
// names the source and the field. An unusable cache file is ignored, and moved aside
// (remote_config.json.bad-<yyyymmdd-hhmmss>, each one kept under a name of its own)
// when a good answer replaces it; it is never deleted.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/services/RemoteConfigValues.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::services {

class RemoteConfig {
public:
    static constexpr std::string_view cacheFileName = "remote_config.json";

    // http must outlive this object. url empty: defaults only, no request.
    // dataFolder empty: nothing is cached.
    RemoteConfig(net::HttpClient& http, std::filesystem::path dataFolder, std::string url);

    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Reads the cache, then starts the fetch. Once, at start; later calls do nothing.
    void start();
    // Applies the answer once it has arrived. Once per frame, main thread.
    void poll();
    // True once start() has run and the fetch, if any, has ended and been applied.
    bool done() const { return started_ && !request_; }
    // The fetch has ended and waits for the next poll() to be applied.
    bool answerWaiting() const { return request_ && request_->done(); }

    // The latest good value for key; def when no answer or cache gave one.
    bool getBool(std::string_view key, bool def) const;

private:
    void readCache();
    void apply(const net::HttpRequest& request);
    void writeCache(const RemoteConfigValues& values);
    std::string_view fallbackName() const;

    net::HttpClient& http_;
    std::filesystem::path cacheFile_;
    std::string url_;
    bool started_ = false;
    std::shared_ptr<net::HttpRequest> request_;
    std::optional<RemoteConfigValues> cached_;  // what the cache file holds
    bool cacheUnusable_ = false;                // a file is there but could not be used
    std::optional<RemoteConfigValues> current_;
};

}  // namespace platform::services
