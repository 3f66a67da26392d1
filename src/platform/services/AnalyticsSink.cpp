/*
 * Each event becomes one JSON line that is appended to a local record and, when there is a
 * collector, also joins a queue in memory that is mirrored by an outbox file. poll() drives the
 * sending: it waits for the request in flight, takes its answer, then posts the next batch from
 * the front of the queue. Lines leave the queue only once accepted or when the cap drops them, and
 * the outbox is then rewritten from the queue. Sequence numbers tie an answer to its lines, since
 * the queue may have changed meanwhile.
 */
#include "platform/services/AnalyticsSink.h"

#include "platform/core/Log.h"
#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::services {
namespace {

// write() may take only part of the data, so the rest is offered again until nothing is left. On
// false, part of the data may already be in the file.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool isEventLine(std::string_view line) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    return !j.is_discarded() && j.is_object() && j.contains("event") && j["event"].is_string() &&
           !j["event"].get_ref<const std::string&>().empty();
}

}  // namespace

// One JSON Lines file that only ever grows by whole lines, or is replaced whole.
class AnalyticsSink::LineFile {
public:
    // cap 0: no cap.
    LineFile(std::filesystem::path file, std::size_t cap) : file_(std::move(file)), cap_(cap) {}
    ~LineFile() { close(); }

    // The complete lines there are; a torn last line (a kill mid-write) is cut off.
    std::vector<std::string> open() {
        std::vector<std::string> lines;
        std::error_code ec;
        if (!std::filesystem::exists(file_, ec)) return lines;
        std::ifstream in(file_, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            log::error("Analytics: cannot read {}: {}", file_.string(), std::strerror(errno));
            return lines;
        }
        const auto lastNewline = text.rfind('\n');
        // For "a\nb\nc" the last newline is at 3, so 4 bytes are whole and 1 is torn. Without any
        // newline the whole text is torn.
        const std::size_t whole = lastNewline == std::string::npos ? 0 : lastNewline + 1;
        if (whole < text.size()) {
            log::warn("Analytics: {} ended in a torn line ({} bytes); it was cut off",
                      file_.string(), text.size() - whole);
            if (::truncate(file_.c_str(), static_cast<off_t>(whole)) != 0)
                fail("cutting off the torn line");
            text.resize(whole);
        }
        size_ = text.size();
        std::size_t start = 0;
        while (start < text.size()) {
            // The text ends in a newline here, so find always succeeds; blank lines are skipped.
            const auto end = text.find('\n', start);
            if (end > start) lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // Appends one line (without its newline). Past the cap the oldest lines go first.
    void append(const std::string& line) {
        if (failed_) return;
        if (cap_ > 0 && size_ + line.size() + 1 > cap_) {
            dropOldest(line);
            return;
        }
        if (fd_ < 0) {
            // Opened on first use and again after each rewrite. Close-on-exec keeps the descriptor
            // out of programs this process starts.
            fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd_ < 0) {
                fail("opening it");
                return;
            }
        }
        // One write of the whole line: a kill leaves it whole or torn at the end.
        if (!writeAll(fd_, line + "\n")) {
            // A partly written line may now end the file. Since fail() stops all later writes,
            // nothing gets glued onto it, and the open() of a later run cuts it off.
            fail("appending");
            return;
        }
        size_ += line.size() + 1;
    }

    // Replaces the file with these lines (temporary file, then rename).
    bool rewrite(const std::vector<std::string_view>& lines) {
        if (failed_) return false;
        std::string text;
        for (auto l : lines) {
            text.append(l);
            text.push_back('\n');
        }
        std::string error;
        if (!writeFileAtomically(file_, text, error)) {
            fail("replacing it", error);
            return false;
        }
        close();  // the old descriptor still points at the replaced file
        size_ = text.size();
        return true;
    }

    bool failed() const { return failed_; }

private:
    void dropOldest(const std::string& line) {
        // Reads the file back, because its lines are not kept in memory. The views passed to
        // rewrite() point into this vector, so it must outlive that call.
        auto lines = open();
        lines.push_back(line);
        // Down to three quarters, so that the next events append without a rewrite.
        const std::size_t target = cap_ - cap_ / 4;
        std::size_t bytes = 0;
        auto first = lines.end();
        // Walks back from the newest line while the total fits, so what is kept is the newest
        // unbroken run. With a cap of 1048576 the target is 786432 bytes. A new line longer than
        // the target is dropped itself and leaves the file empty.
        while (first != lines.begin() && bytes + std::prev(first)->size() + 1 <= target) {
            --first;
            bytes += first->size() + 1;
        }
        if (!warnedCap_) {
            warnedCap_ = true;
            log::warn("Analytics: {} reached its cap of {} bytes; the oldest events are dropped",
                      file_.string(), cap_);
        }
        rewrite(std::vector<std::string_view>(first, lines.end()));
    }

    // The default for why is evaluated at the call, so errno must still be that of the failed
    // operation: nothing that may change it belongs between the two.
    void fail(std::string_view what, std::string why = std::strerror(errno)) {
        failed_ = true;
        log::error("Analytics: cannot write {} ({}): {}; events are no longer saved there",
                   file_.string(), what, why);
        close();
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    std::filesystem::path file_;
    std::size_t cap_;
    std::size_t size_ = 0;
    int fd_ = -1;
    bool failed_ = false;
    bool warnedCap_ = false;
};

AnalyticsSink::AnalyticsSink(AnalyticsSinkDef def) : def_(std::move(def)) {
    if (!def_.collectorUrl.empty() && !def_.http) {
        log::error("Analytics: a collector address without an HTTP client; nothing is sent");
        def_.collectorUrl.clear();
    }
    if (def_.dataFolder.empty()) return;
    record_ =
        std::make_unique<LineFile>(def_.dataFolder / std::string(fileName), def_.maxFileBytes);
    // The lines are not needed; the call cuts off a torn end and sets the size that the cap is
    // measured against.
    record_->open();
    if (def_.collectorUrl.empty()) return;
    // Caps the outbox itself, through the pending list.
    outbox_ = std::make_unique<LineFile>(def_.dataFolder / std::string(outboxFileName), 0);
    std::size_t skipped = 0;
    for (auto& line : outbox_->open()) {
        if (!isEventLine(line)) {
            ++skipped;
            continue;
        }
        pendingBytes_ += line.size() + 1;
        pending_.push_back({nextSeq_++, std::move(line)});
    }
    if (skipped > 0) {
        log::warn("Analytics: {} lines of {} were not events and are left out", skipped,
                  outboxFileName);
        saveOutbox();
    }
    if (!pending_.empty())
        log::info("Analytics: {} events from earlier runs wait for the collector", pending_.size());
    capPending();
}

AnalyticsSink::~AnalyticsSink() = default;

void AnalyticsSink::logEvent(std::string_view name) {
    if (name.empty()) {
        log::warn("Analytics: an event without a name was ignored");
        return;
    }
    ++recorded_;
    remembered_.emplace_back(name);
    while (remembered_.size() > std::max<std::size_t>(1, def_.rememberedEvents))
        remembered_.pop_front();
    log::info("Analytics: {}", name);

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Keeps the keys in insertion order, t before event. dump() escapes line breaks inside the
    // name, so an event cannot span two lines.
    nlohmann::ordered_json json;
    json["t"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    json["event"] = name;
    // Invalid UTF-8 in a name becomes U+FFFD rather than an exception.
    std::string line = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (record_) record_->append(line);
    if (def_.collectorUrl.empty()) return;
    // Must come before the push, which moves the line away. capPending() runs last because it
    // rewrites the outbox from the queue.
    if (outbox_) outbox_->append(line);
    pendingBytes_ += line.size() + 1;
    pending_.push_back({nextSeq_++, std::move(line)});
    capPending();
}

std::vector<std::string> AnalyticsSink::events() const {
    return {remembered_.begin(), remembered_.end()};
}

void AnalyticsSink::capPending() {
    if (pendingBytes_ <= def_.maxFileBytes) return;
    const std::size_t target = def_.maxFileBytes - def_.maxFileBytes / 4;
    std::size_t dropped = 0;
    // Lines of the batch in flight may be dropped here too; takeAnswer() copes because it compares
    // sequence numbers instead of counting lines.
    while (!pending_.empty() && pendingBytes_ > target) {
        pendingBytes_ -= pending_.front().line.size() + 1;
        pending_.pop_front();
        ++dropped;
    }
    if (!droppedPending_) {
        droppedPending_ = true;
        log::warn(
            "Analytics: more than {} bytes of events wait for the collector; the {} oldest "
            "were dropped",
            def_.maxFileBytes, dropped);
    }
    saveOutbox();
}

void AnalyticsSink::saveOutbox() {
    if (!outbox_) return;
    std::vector<std::string_view> keep;
    for (const auto& p : pending_)
        keep.push_back(p.line);
    outbox_->rewrite(keep);
}

void AnalyticsSink::poll() {
    if (def_.collectorUrl.empty()) return;
    if (inFlight_) {
        // At most one request is in flight. After a success the next batch may go out in this same
        // call; after a failure nextAttempt_ holds it back.
        if (!inFlight_->done()) return;
        takeAnswer();
    }
    if (pending_.empty() || std::chrono::steady_clock::now() < nextAttempt_) return;
    send();
}

void AnalyticsSink::send() {
    std::string body;
    std::size_t count = 0;
    for (const auto& p : pending_) {
        if (count == std::max<std::size_t>(1, def_.batchEvents)) break;
        body += p.line;
        body += '\n';
        // The lines stay queued, so if the run ends before the answer is taken, a later run sends
        // them again from the outbox and the collector can get them twice.
        inFlightLast_ = p.seq;
        ++count;
    }
    inFlightCount_ = count;
    // A redirect of a POST is not followed: the batch waits for the next try.
    inFlight_ = def_.http->post(
        def_.collectorUrl, std::move(body), std::string(contentType),
        net::RequestOptions{
            .maxRedirects = 0, .totalTimeout = std::chrono::seconds(20), .maxBytes = 64 * 1024});
}

void AnalyticsSink::takeAnswer() {
    auto answer = std::move(inFlight_);
    if (!answer->ok()) {
        ++failures_;
        // With the default settings the waits are 2, 4, 8 s and so on up to 256 s, then 300 s for
        // every further failure in a row.
        retry_ = failures_ == 1 ? def_.firstRetry : std::min(retry_ * 2, def_.lastRetry);
        nextAttempt_ = std::chrono::steady_clock::now() + retry_;
        const auto message = fmt::format(
            "Analytics: the collector did not take {} events ({}); trying again in {} s",
            inFlightCount_, answer->error(), retry_.count() / 1000.0);
        // Offline play is ordinary: one warning per stretch of failures.
        if (failures_ == 1)
            log::warn("{}", message);
        else
            log::info("{}", message);
        return;
    }
    if (failures_ > 0) log::info("Analytics: the collector takes events again");
    failures_ = 0;
    std::size_t sent = 0;
    // Events logged since send() have higher numbers and stay. If 0 to 99 were sent and the cap
    // has since dropped 0 to 29, only 30 to 99 are removed here.
    while (!pending_.empty() && pending_.front().seq <= inFlightLast_) {
        pendingBytes_ -= pending_.front().line.size() + 1;
        pending_.pop_front();
        ++sent;
    }
    log::info("Analytics: the collector took {} events", sent);
    saveOutbox();
}

}  // namespace platform::services
