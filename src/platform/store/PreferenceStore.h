// The persistent key-value store behind all progress and settings.
//
// Values live in memory; the file is their copy on disk. Reads never touch the
// file. A write is visible to the next read at once and reaches the file at the
// next flush(), which the engine calls once at the end of every frame.
//
// On disk: one SQLite 3 file in write-ahead-log (WAL) mode, table
// prefs(key, kind, value). Choices, and why:
// - synchronous = NORMAL. A commit has handed its log frames to the kernel before
//   flush() returns, so a kill of the process at any moment loses nothing flushed and
//   leaves a consistent file. NORMAL gives up only durability against a power cut or
//   kernel crash for the commits since the last checkpoint (they roll back, the file
//   stays consistent). FULL would buy that with an fsync in every frame's flush
//   (about 7x the cost of a flush here, see bench/store); OFF would also skip the
//   syncs of a checkpoint, so a power cut during one could corrupt the file.
//   checkpoint() syncs, so what was written before a scene change is durable.
// - wal_autocheckpoint = 0. SQLite's automatic checkpoint stalls the committing call
//   for 9-16 ms about every 500 commits, a dropped frame mid-drive. The engine calls
//   checkpoint() instead where a pause does not show: at scene changes and at
//   shutdown. As a backstop against a log growing without end (a scene that writes
//   every frame for minutes), flush() runs a non-waiting checkpoint when the log
//   passes kWalBackstopFrames (~16 MB, minutes of per-frame writes).
//
// Failures never throw and never lose what memory holds:
// - A file that cannot be opened, is not a database, fails the quick integrity
//   check or lacks the prefs table is moved aside as <file>.corrupt-<yyyymmdd-hhmmss>
//   (its -wal/-shm files with it; never deleted), reported in one error line, and
//   replaced by a fresh store.
// - A row of unknown kind or with a bad value is skipped with an error line naming
//   the key; the rest loads.
// - When the file cannot be written (folder not writable, disk full, locked), the
//   store logs one error, keeps serving and accepting values from memory and tries
//   again at later flushes, at most once per retryInterval (re-opening the file
//   unless another process's lock was all that was wrong), logging once more when
//   writing works again. A re-opened file gets every value
//   memory holds, in case it was replaced meanwhile.
//
// The file is read once, at construction: one store per file. Main thread only:
// nothing here is synchronised.
#pragma once

#include "platform/core/Signal.h"
#include "platform/store/Entry.h"
#include "platform/store/Kind.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::store {

class StoreFile;

struct PreferenceStoreDef {
    // The store file, e.g. <data dir>/prefs.sqlite. Its folder is created when missing.
    std::filesystem::path path;
    // After a failed write, the least time before flush() tries again.
    std::chrono::milliseconds retryInterval{1000};
};

class PreferenceStore {
public:
    // Log frames (4 KB pages) after which flush() checkpoints on its own.
    static constexpr int kWalBackstopFrames = 4096;

    // Opens or creates the file and loads every value. Disk trouble is logged and
    // survived (see above). Throws std::invalid_argument for an empty path or a
    // negative interval, which are programming errors.
    explicit PreferenceStore(const PreferenceStoreDef& def);
    // Flushes (one last attempt even inside the retry interval) and closes, which
    // also folds the log into the file when no other process has it open.
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Keys are case-sensitive byte strings. A key never written reads as def. A key
    // written with another kind also reads as def, with one warning per key.
    int getInt(std::string_view key, int def) const;
    float getFloat(std::string_view key, float def) const;
    std::string getText(std::string_view key, std::string_view def) const;

    // Writing a key with another kind replaces its value and kind. Writing the value
    // a key already holds changes nothing and costs no disk write. setFloat refuses
    // NaN and infinities (no JSON form, and SQLite stores NaN as NULL): the old value
    // stays and the first refusal per key logs a warning.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setText(std::string_view key, std::string_view value);

    // Every accepted write with its key, in order, also one that leaves the value as
    // it was: for tests that check which keys a screen writes and in which order.
    Signal<std::string_view> written{"PreferenceStore::written"};

    // Commits every write since the last successful flush in one transaction;
    // nothing to do when nothing changed. Returns whether memory and file now agree;
    // on false the writes stay pending and a later flush tries again. Waits at most
    // the busy timeout (25 ms) when another process holds the file's write lock.
    bool flush();

    // Flushes, then copies the log into the file and empties it (syncing both). May
    // wait up to the busy timeout (25 ms) for another connection. Returns whether
    // the file now holds everything. Call at scene changes and at shutdown.
    bool checkpoint();

    // Every value held, sorted by key (byte order).
    std::vector<Entry> entries() const;

    const std::filesystem::path& path() const { return path_; }

private:
    struct Slot {
        Value value;
        bool dirty = false;
        mutable bool kindWarned = false;
    };
    using Map = std::map<std::string, Slot, std::less<>>;

    template <class T>
    const T* find(std::string_view key, Kind wanted) const;
    void markDirty(Map::iterator it);
    void markAllDirty();
    bool flush(bool ignoreRetryInterval);
    bool reopen();
    bool writePending();
    void reportFailure(const std::string& message);

    std::filesystem::path path_;
    std::chrono::milliseconds retryInterval_;
    Map values_;
    // Map iterators stay valid on insert; a slot is listed here at most once.
    std::vector<Map::iterator> pending_;
    std::set<std::string, std::less<>> refusedFloatKeys_;
    std::unique_ptr<StoreFile> file_;  // null while the file cannot be used
    bool failing_ = false;             // an error was reported and not yet resolved
    std::chrono::steady_clock::time_point nextAttempt_{};
};

}  // namespace platform::store
