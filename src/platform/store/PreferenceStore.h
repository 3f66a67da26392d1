// The persistent key-value store behind all progress and settings.
//
// Values live in memory, in a hash map; the file is their copy on disk. Reads never
// touch the file. A write is visible to the next read at once and reaches the file at
// the next flush(), which the engine calls once at the end of every frame.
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
// - wal_autocheckpoint = 0. SQLite's automatic checkpoint stalls the committing call
//   for 9-23 ms every few hundred commits, a dropped frame mid-drive. Checkpoints run
//   on a Checkpointer's own thread and connection instead: asked for at scene changes
//   (requestCheckpoint()) and whenever the log passes kCheckpointFrames. They sync,
//   so what was written before a scene change becomes durable soon after it, and they
//   start the log over, so that it stays short.
//
// Opening never loses a save:
// - A file that is not a database, fails the quick integrity check or lacks the prefs
//   table is moved aside as <file>.corrupt-<yyyymmdd-hhmmss> (its -wal/-shm files
//   with it; never deleted), reported in one error line, and replaced by a fresh
//   store. movedAside() lists where such files were kept.
// - A file that can be read but not written (a read-only folder or file, a full disk)
//   is read through a read-only connection: the game plays on its values (NotSaving).
// - A file held by another process that keeps even readers out (Held), or one that
//   cannot be read at all (Unreadable), gives no values, and nothing is ever written
//   over it until a later attempt has read it; the caller decides whether to play.
// - A row of unknown kind or with a bad value is skipped with an error line naming
//   the key; the rest loads.
//
// Writing never loses what memory holds: when the file cannot be written (folder not
// writable, disk full, locked), the store logs one error, keeps serving and accepting
// values from memory and tries again at later flushes, at most once per
// retryInterval, logging once more when writing works again. What it writes then is
// only the keys this run changed, over whatever the file holds; a file created afresh
// meanwhile gets every value.
//
// The file is read once, at construction (or at the first attempt that can read it):
// one store per file. Main thread only: nothing here is synchronised.
#pragma once

#include "platform/core/Signal.h"
#include "platform/store/Entry.h"
#include "platform/store/Kind.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::store {

class Checkpointer;
class StoreFile;

struct PreferenceStoreDef {
    // The store file, e.g. <data dir>/prefs.sqlite. Its folder is created when missing.
    std::filesystem::path path{};
    // After a failed write or open, the least time before flush() tries again.
    std::chrono::milliseconds retryInterval{1000};
    // No file at all: the values live and die with the store (tools, level checks).
    bool inMemory = false;
};

enum class StoreState {
    Saving,      // the file's values are loaded, and flushes reach it
    NotSaving,   // the file's values are loaded (or there was none); it cannot be
                 // written now, so changes wait in memory
    Held,        // another process keeps even readers out: nothing read yet
    Unreadable,  // a file is there that cannot be read: nothing read yet
};

class PreferenceStore {
public:
    // Log frames (4 KB pages) after which the store asks for a checkpoint on its own.
    static constexpr int kCheckpointFrames = 1000;

    // Opens or creates the file and loads every value. Disk trouble is logged and
    // survived (see above). Throws std::invalid_argument for an empty path (unless
    // inMemory) or a negative interval, which are programming errors.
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
    // on false the writes stay pending and a later flush tries again (and, while the
    // file is not loaded, tries to read it first). Waits at most the busy timeout
    // (25 ms) when another process holds the file's write lock; never waits for a
    // checkpoint: while one runs, the writes wait in memory (logged when that starts
    // and when they go on).
    bool flush();
    // The same, now: even inside the retry interval, and waiting for a running
    // checkpoint to end (at quit).
    bool flushNow();

    // Flushes, then asks the checkpointer to fold the log into the file. Returns at
    // once. Call at scene changes.
    void requestCheckpoint();
    // Flushes (as flushNow()), then copies the log into the file and empties it
    // (syncing both), and waits for that: milliseconds, and up to the busy timeout for
    // other connections. Returns whether the file now holds everything. Never on the
    // frame path.
    bool checkpoint();

    StoreState state() const { return state_; }
    // Whether the file's values (if there was a file) are in memory.
    bool loaded() const { return state_ == StoreState::Saving || state_ == StoreState::NotSaving; }
    // A few words for the player on why the file cannot be used right now ("the disk
    // is full"); empty while Saving.
    const std::string& trouble() const { return trouble_; }
    // Changed values not in the file yet.
    std::size_t unsaved() const { return pending_.size(); }
    // Where damaged files were kept during this store's life, oldest first.
    const std::vector<std::filesystem::path>& movedAside() const { return movedAside_; }

    // Every value held, sorted by key (byte order).
    std::vector<Entry> entries() const;

    const std::filesystem::path& path() const { return path_; }

private:
    struct Slot {
        Value value;
        bool dirty = false;
        mutable bool kindWarned = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    template <class T>
    const T* find(std::string_view key, Kind wanted) const;
    void markDirty(Map::value_type& entry);
    void markAllDirty();
    bool flush(bool now);
    bool retryLoad();
    bool reopenForWriting();
    void useFile(std::unique_ptr<StoreFile> file);
    void closeFile();
    void notSaving(std::string why, std::string trouble);
    bool writePending();
    void reportFailure(const std::string& message);

    std::filesystem::path path_;
    std::chrono::milliseconds retryInterval_;
    bool inMemory_ = false;
    Map values_;
    // Map nodes stay put when the map rehashes; a slot is listed here at most once.
    std::vector<Map::value_type*> pending_;
    std::set<std::string, std::less<>> refusedFloatKeys_;
    StoreState state_ = StoreState::Saving;
    std::string trouble_;
    std::vector<std::filesystem::path> movedAside_;
    std::unique_ptr<StoreFile> file_;  // null while the file cannot be written
    // Declared after the file: goes first, so that the file's connection closes last.
    std::unique_ptr<Checkpointer> checkpointer_;
    bool failing_ = false;   // an error was reported and not yet resolved
    bool deferred_ = false;  // writes wait for a checkpoint
    std::chrono::steady_clock::time_point nextAttempt_{};
};

}  // namespace platform::store
