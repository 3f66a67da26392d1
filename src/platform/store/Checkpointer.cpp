#include "platform/store/Checkpointer.h"

#include "platform/core/Log.h"
#include "platform/store/Database.h"

#include <sqlite3.h>

#include <cstring>

namespace platform::store {

namespace {

// As the store's own connection: a truncating checkpoint waits this long for others.
constexpr int kBusyTimeoutMs = 25;

std::string describe(Database& db) {
    std::string error = db.message();
    if (int err = sqlite3_system_errno(db.get()); err != 0) {
        error += fmt::format(" ({})", std::strerror(err));
    }
    return error;
}

bool connect(Database& db, const std::filesystem::path& file, std::string& error) {
    int rc = db.open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        // A connection finds the log only once it has read the file.
        rc = db.exec("PRAGMA wal_autocheckpoint = 0; SELECT count(*) FROM sqlite_schema");
    }
    if (rc == SQLITE_OK) return true;
    error = describe(db);
    db.close();
    return false;
}

// Rewrites the format version as it is: a commit of one page.
int rewriteVersion(Database& db) {
    int rc = db.exec("BEGIN IMMEDIATE");
    Statement read;
    if (rc == SQLITE_OK) rc = db.prepare("PRAGMA user_version", read);
    if (rc == SQLITE_OK) rc = read.step() == SQLITE_ROW ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) {
        const std::string write = fmt::format("PRAGMA user_version = {}", read.columnInt(0));
        read = Statement();
        rc = db.exec(write.c_str());
    }
    if (rc == SQLITE_OK) rc = db.exec("COMMIT");
    return rc;
}

// One pass, while the store cannot commit: copy the log into the file, then start
// the log over with a commit of one page, so that the sync of the new log header
// happens here.
bool pass(Database& db, bool truncate, std::string& error) {
    int logFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(
        db.get(), nullptr, truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
        &logFrames, &copied);
    if (rc != SQLITE_OK) {
        error = describe(db);
        return false;
    }
    if (logFrames < 0) {
        error = "the file is not in write-ahead-log mode";
        return false;
    }
    if (copied < logFrames) {
        // Another process reads an older state: the log goes on, copied next time.
        if (!truncate) return true;
        error = "the log could not be copied whole";
        return false;
    }
    if (!truncate && logFrames > 0 && rewriteVersion(db) != SQLITE_OK) {
        error = describe(db);
        db.exec("ROLLBACK");
        return false;
    }
    return true;
}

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
        if (wanted_) return;
        wanted_ = true;
    }
    wake_.notify_one();
}

bool Checkpointer::runNow(std::string& error) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = ++fullAsked_;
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
        wake_.wait(lock, [&] { return stopping_ || wanted_ || fullAsked_ > fullDone_; });
        if (stopping_) break;
        const bool full = fullAsked_ > fullDone_;
        const std::uint64_t ticket = fullAsked_;
        wanted_ = false;
        lock.unlock();

        std::string error;
        bool ok = db || connect(db, file_, error);
        if (ok) {
            std::lock_guard turn(commitTurn_);
            ok = pass(db, full, error);
        }
        // A pass that fails is only a warning: the log keeps every commit, and the
        // next pass tries again. Said once until one works.
        if (!ok && !full && !warned) {
            warned = true;
            log::warn("preference store {}: checkpoint failed: {}", file_.string(), error);
        }
        if (ok) warned = false;

        lock.lock();
        ++finished_;
        if (full) {
            fullDone_ = ticket;
            fullOk_ = ok;
            fullError_ = std::move(error);
            done_.notify_all();
        }
    }
}

}  // namespace platform::store
