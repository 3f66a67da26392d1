/*
 * Runs one fetch of settings per object, with a file as the fallback. start() loads the cache into
 * current_ and sends the request; poll() waits for the answer and gives it to apply(), which
 * replaces current_ only when the body parses. getBool() reads current_ at any time, so its
 * answers may change after a poll(). cached_ mirrors the file's content, to save a needless write,
 * and cacheUnusable_ remembers that the file there must be moved aside before a new one is
 * written.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/core/FileStamp.h"
#include "platform/core/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform::services {
namespace {

// Reads at most limit + 1 bytes, enough to tell an oversized file from a full one.
bool readPrefix(const std::filesystem::path& file, std::size_t limit, std::string& text,
                std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    // The extra byte lets the parser's own size check refuse an oversized file: a longer text
    // arrives as limit + 1 bytes.
    text.resize(limit + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is a failure here. A file shorter than the buffer sets eof and fail, which is the
    // normal case.
    if (in.bad()) {
        error = "read failed";
        return false;
    }
    // Cuts the buffer back to what was really read, so no zero bytes trail the text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// Temp file and rename: a reader sees the old file or the new one, never half of one.
bool writeAtomically(const std::filesystem::path& file, std::string_view text, std::string& error) {
    std::filesystem::path temp = file;
    // In the same folder as the target, since a rename does not work across file systems; the
    // process id keeps two processes apart.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test, because buffered bytes may reach the file only now and a full
        // disk would show here. A failed open or write is still set in the stream and caught by
        // the same test.
        out.close();
        if (!out) {
            error = std::strerror(errno);
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

RemoteConfig::RemoteConfig(net::HttpClient& http, std::filesystem::path dataFolder, std::string url)
    : http_(http),
      cacheFile_(dataFolder.empty() ? std::filesystem::path()
                                    : dataFolder / std::string(cacheFileName)),
      url_(std::move(url)) {
}

void RemoteConfig::start() {
    if (started_) return;
    started_ = true;
    // Before the request, so the cached values are in force while the answer is on its way.
    readCache();
    // request_ stays null, so done() is true from here on.
    if (url_.empty()) return;
    // The settings come from their own server only: a redirect elsewhere is refused.
    request_ = http_.get(url_, net::RequestOptions{.sameHostRedirectsOnly = true,
                                                   .maxBytes = RemoteConfigValues::maxBytes});
}

void RemoteConfig::poll() {
    if (!request_ || !request_->done()) return;
    // Moving it out leaves request_ null, so the answer is applied once and done() turns true,
    // whether the fetch succeeded or not.
    auto request = std::move(request_);
    apply(*request);
}

bool RemoteConfig::getBool(std::string_view key, bool def) const {
    if (!current_) return def;
    // A key missing from the values in force also gives def; the cache is not asked again for it.
    return current_->getBool(key).value_or(def);
}

void RemoteConfig::readCache() {
    if (cacheFile_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(cacheFile_, ec)) return;  // first run
    std::string text;
    std::string error;
    if (!readPrefix(cacheFile_, RemoteConfigValues::maxBytes, text, error)) {
        log::error("Remote settings from cache file {}: cannot read it ({}); it is ignored",
                   cacheFile_.string(), error);
        // The file is left where it is for now; writeCache() moves it when there is something to
        // replace it.
        cacheUnusable_ = true;
        return;
    }
    auto values = RemoteConfigValues::parse(text, error);
    if (!values) {
        log::error("Remote settings from cache file {}: {}; it is ignored", cacheFile_.string(),
                   error);
        cacheUnusable_ = true;
        return;
    }
    // Both start out equal; apply() compares the network's answer with cached_ to see whether the
    // file needs writing.
    cached_ = values;
    current_ = std::move(values);
}

void RemoteConfig::apply(const net::HttpRequest& request) {
    using Failure = net::HttpRequest::Failure;
    // Tested before ok(), so that an oversized answer is logged as an error and not as an ordinary
    // failed fetch.
    if (request.failure() == Failure::TooLarge) {
        log::error("Remote settings from the network: longer than {} bytes; keeping {}",
                   RemoteConfigValues::maxBytes, fallbackName());
        return;
    }
    if (!request.ok()) {
        // Offline, timed out, server trouble: ordinary for a game, hence not an error.
        log::warn("Remote settings: fetch failed ({}); keeping {}", request.error(),
                  fallbackName());
        return;
    }
    std::string error;
    auto values = RemoteConfigValues::parse(request.body(), error);
    if (!values) {
        log::error("Remote settings from the network: {}; keeping {}", error, fallbackName());
        return;
    }
    log::info("Remote settings: applied {}", values->toJson());
    // With no usable cache cached_ is empty and differs from any answer, so the file is written.
    // An answer equal to the cached one leaves the disk alone.
    if (values != cached_) writeCache(*values);
    // Last, because the lines above still read values. It happens even when the cache could not be
    // written: this run uses the new settings either way.
    current_ = std::move(values);
}

void RemoteConfig::writeCache(const RemoteConfigValues& values) {
    if (cacheFile_.empty()) return;
    std::string error;
    if (cacheUnusable_) {
        // Kept for whoever wants to see what went wrong; the good answer takes its place.
        const std::filesystem::path aside = keptName(cacheFile_, ".bad-");
        std::error_code ec;
        std::filesystem::rename(cacheFile_, aside, ec);
        if (ec) {
            log::error("Remote settings: cannot move the unusable cache file aside: {}",
                       ec.message());
            // Gives up on caching, since writing now would overwrite the file that is to be kept.
            return;
        }
        cacheUnusable_ = false;
    }
    if (!writeAtomically(cacheFile_, values.toJson(), error)) {
        log::error("Remote settings: cannot write cache file {}: {}", cacheFile_.string(), error);
        return;
    }
    // Only after the write succeeded, so that cached_ does not claim more than the file holds.
    cached_ = values;
}

std::string_view RemoteConfig::fallbackName() const {
    // Called before current_ is replaced, so it names what stays in force after a failed fetch.
    return current_ ? "the cached values" : "the defaults";
}

}  // namespace platform::services
