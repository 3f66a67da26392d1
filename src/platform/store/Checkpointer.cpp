#include "platform/store/Checkpointer.h"

#include "platform/core/Log.h"
#include "platform/store/Database.h"

#include <sqlite3.h>

#include <cstring>

namespace platform::store {

namespace {

// As the store's own connection: a truncating checkpoint waits this long for others.
constexpr int kBusyTimeoutMs = 25;

}  // namespace

Checkpointer::Checkpointer(std::filesystem::path file)
    : file_(std::move(file)), thread_([this] { run(); }) {
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Checkpointer::request() {
    {
        std::lock_guard lock(mutex_);
        if (passiveWanted_) return;
        passiveWanted_ = true;
        busy_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
}

bool Checkpointer::runNow(std::string& error) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = ++fullAsked_;
    busy_.store(true, std::memory_order_release);
    wake_.notify_one();
    done_.wait(lock, [&] { return fullDone_ >= ticket; });
    error = fullError_;
    return fullOk_;
}

std::uint64_t Checkpointer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void Checkpointer::run() {
    Database db;
    bool warned = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || passiveWanted_ || fullAsked_ > fullDone_; });
        if (stopping_) break;
        const bool full = fullAsked_ > fullDone_;
        const std::uint64_t ticket = fullAsked_;
        passiveWanted_ = false;
        running_ = true;
        lock.unlock();

        std::string error;
        bool ok = true;
        if (!db) {
            int rc = db.open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
            if (rc == SQLITE_OK) {
                sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
                // A connection finds the log only once it has read the file.
                rc = db.exec("SELECT count(*) FROM sqlite_schema");
            }
            if (rc != SQLITE_OK) {
                error = db.message();
                db.close();
                ok = false;
            }
        }
        if (ok) {
            int logFrames = 0;
            int copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(
                db.get(), nullptr, full ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                &logFrames, &copied);
            if (rc != SQLITE_OK) {
                ok = false;
                error = db.message();
                if (int err = sqlite3_system_errno(db.get()); err != 0) {
                    error += fmt::format(" ({})", std::strerror(err));
                }
            } else if (logFrames < 0) {
                ok = false;
                error = "the file is not in write-ahead-log mode";
            } else if (full && copied < logFrames) {
                ok = false;
                error = "the log could not be copied whole";
            }
        }
        // A passive pass that fails is only a warning: the log keeps every commit, and
        // the next pass tries again. Said once until one works.
        if (!ok && !full && !warned) {
            warned = true;
            log::warn("preference store {}: checkpoint failed: {}", file_.string(), error);
        }
        if (ok) warned = false;

        lock.lock();
        running_ = false;
        ++finished_;
        if (full) {
            fullDone_ = ticket;
            fullOk_ = ok;
            fullError_ = std::move(error);
            done_.notify_all();
        }
        busy_.store(passiveWanted_ || fullAsked_ > fullDone_, std::memory_order_release);
    }
}

}  // namespace platform::store
