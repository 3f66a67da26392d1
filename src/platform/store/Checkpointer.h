// Folds the preference store's write-ahead log into the file on a thread of its own,
// through a second connection, so that no frame ever waits for a checkpoint.
//
// A checkpoint on the main connection cost 2-4 ms at a scene change, and more when the
// log was long (bench/store). Here, request() only sets a flag. The worker then takes
// the commit turn, copies the log into the file (syncing both), and starts the log over
// with a one-page commit of its own: the commit that starts the log over syncs the
// log's new header, which on the main thread was a stall of its own (0.3-0.9 ms
// here). While the worker holds the turn, the store's flush does not wait for it: its
// writes stay in memory and go in with a later flush. SQLite's locks keep the two
// connections apart, so a kill at any moment still loses nothing committed.
//
// The worker's connection never checkpoints when it closes: the store's own
// connection, closed last, folds what is left and removes the log.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace platform::store {

class Checkpointer {
public:
    // The file must be a checked store (its connection opens on the worker).
    explicit Checkpointer(std::filesystem::path file);
    // Lets a running checkpoint end, then stops the worker and closes its connection.
    ~Checkpointer();

    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // A checkpoint soon. Returns at once; asking again before it ran is one ask.
    void request();
    // Copies the whole log into the file and empties it, and waits for that: may take
    // milliseconds and wait the busy timeout for other connections. Not for a frame.
    // On false, error says why (nothing is lost: the log keeps every commit).
    bool runNow(std::string& error);

    // The store commits only while it holds the turn. A frame's flush never waits for
    // it (an empty lock means a checkpoint holds it now); the last one at quit does.
    std::unique_lock<std::mutex> commitTurn(bool wait) {
        if (wait) return std::unique_lock<std::mutex>(commitTurn_);
        return std::unique_lock<std::mutex>(commitTurn_, std::try_to_lock);
    }

    // Checkpoints finished so far.
    std::uint64_t finished() const;

private:
    void run();

    std::filesystem::path file_;
    std::mutex commitTurn_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool stopping_ = false;  // these are guarded by mutex_
    bool wanted_ = false;
    std::uint64_t fullAsked_ = 0;  // tickets of runNow()
    std::uint64_t fullDone_ = 0;
    bool fullOk_ = false;
    std::string fullError_;
    std::uint64_t finished_ = 0;
    std::thread thread_;  // last: starts after everything it reads is set up
};

}  // namespace platform::store
