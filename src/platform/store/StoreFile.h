// One checked connection to the preference store's file. PreferenceStore owns at
// most one; it keeps the values, this only moves them to and from the disk.
#pragma once

#include "platform/store/Database.h"
#include "platform/store/Entry.h"
#include "platform/store/Statement.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::store {

class StoreFile {
public:
    struct Row {
        std::string key;
        Value value;
    };

    // What could be done with the file.
    enum class Access {
        Writable,    // `file` is open for writing
        ReadOnly,    // read (when asked), but it cannot be written now
        Held,        // another process holds a lock that keeps even readers out
        Unreadable,  // it is there, and it cannot be read
    };

    struct Opened {
        Access access = Access::Unreadable;
        std::unique_ptr<StoreFile> file;  // only when Writable
        // The file was created just now (there was none, or a damaged one went aside):
        // it holds nothing yet.
        bool fresh = false;
        // Every usable row, when rows were asked for and the file could be read.
        std::vector<Row> rows;
        // Where a damaged file was kept; empty when none was moved.
        std::filesystem::path movedAside;
        // When not Writable: one log line saying why, and a few words for the player.
        std::string why;
        std::string trouble;
    };

    enum class CheckpointMode {
        Passive,   // copies what it can without waiting for anyone
        Truncate,  // copies everything and empties the log; may wait the busy timeout
    };

    // Opens the file for writing (creating it and its folder when missing) and checks
    // it: the quick integrity check, then the prefs table. A file that is not a usable
    // store is moved aside next to itself, its -wal/-shm files first, and replaced by a
    // fresh one; that is logged here, one error line. With readRows, every usable row
    // is read; a row of unknown kind or with a bad value is skipped with an error line
    // naming the key. When the file can be read but not written (a read-only folder or
    // file, a full disk), it is read through a read-only connection instead.
    static Opened open(const std::filesystem::path& path, bool readRows);

    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;
    ~StoreFile();

    // One write transaction: begin, put each value (insert or replace, kind included),
    // commit. After a false return error() tells why, and rollback() must end the
    // transaction.
    bool begin();
    bool put(std::string_view key, const Value& value);
    bool commit();
    void rollback();

    // On this connection, in the calling thread. The store leaves this to its
    // Checkpointer; tools may call it.
    bool checkpoint(CheckpointMode mode);

    // Frames in the write-ahead log, as of the last commit or checkpoint.
    int walFrames() const { return walFrames_; }

    const std::string& error() const { return error_; }
    // A few words for the player about the last failure ("the disk is full").
    std::string trouble() const;
    // Whether the last failure was another connection holding the lock: the
    // connection itself is fine and the write can simply be tried again.
    bool busy() const;

private:
    struct Verdict;

    explicit StoreFile(std::filesystem::path path) : path_(std::move(path)) {}

    static Opened openReadOnly(const std::filesystem::path& path, Opened out);
    Verdict connect(std::vector<Row>* rows, bool& fresh);
    Verdict connectReadOnly(std::vector<Row>& rows);
    Verdict check(bool existed, bool& fresh);
    Verdict classify(int rc, bool existed) const;
    Verdict checkSchema(bool& fresh);
    Verdict load(std::vector<Row>& rows);
    bool fail(int rc);

    static int onWalCommit(void* self, ::sqlite3* db, const char* name, int frames);

    std::filesystem::path path_;
    // Declared before the statements: they are finalized first.
    Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    int walFrames_ = 0;
    int errorCode_ = 0;
    int errorErrno_ = 0;
    std::string error_;
};

}  // namespace platform::store
