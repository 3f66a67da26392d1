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

    enum class CheckpointMode {
        Passive,   // copies what it can without waiting for anyone
        Truncate,  // copies everything and empties the log; may wait the busy timeout
    };

    // Opens the file (creating it and its folder when missing) and checks it: the quick
    // integrity check, then the prefs table. A file that is not a usable store is
    // moved aside next to itself, together with its -wal/-shm files, and replaced by a
    // fresh one; that is logged here, one error line. When rows is given, every usable
    // row is read into it; a row of unknown kind or with a bad value is skipped with an
    // error line naming the key.
    // Returns nullptr when the file cannot be used now (folder unwritable, disk full,
    // locked by another process, ...), with one line saying why in `why`.
    static std::unique_ptr<StoreFile> open(const std::filesystem::path& path,
                                           std::vector<Row>* rows, std::string& why);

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

    bool checkpoint(CheckpointMode mode);

    // Frames in the write-ahead log, as of the last commit or checkpoint.
    int walFrames() const { return walFrames_; }

    const std::string& error() const { return error_; }
    // Whether the last failure was another connection holding the lock: the
    // connection itself is fine and the write can simply be tried again.
    bool busy() const;

private:
    struct Verdict;

    explicit StoreFile(std::filesystem::path path) : path_(std::move(path)) {}

    Verdict connect(std::vector<Row>* rows);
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
    std::string error_;
};

}  // namespace platform::store
