// Folds the preference store's write-ahead log into the file on a thread of its own,
// through a second connection, so that no frame ever waits for a checkpoint.
//
// A checkpoint on the main connection cost 2-4 ms at a scene change and up to 23 ms
// when the log was long (bench/store). Here, request() only sets a flag: the worker
// then runs a passive checkpoint, which copies what it can and never waits for the
// store's writes, nor makes them wait. SQLite's locks keep the two connections apart,
// so a kill at any moment still loses nothing committed.
//
// The worker's connection never checkpoints when it closes: the store's own
// connection, closed last, folds what is left and removes the log.
#pragma once

#include <atomic>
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

    // A passive checkpoint soon. Returns at once; asking again before it ran is one ask.
    void request();
    // Copies the whole log into the file and empties it, and waits for that: may take
    // milliseconds and wait the busy timeout for other connections. Not for a frame.
    // On false, error says why (nothing is lost: the log keeps every commit).
    bool runNow(std::string& error);

    // Whether a checkpoint is asked for or running now. Lock-free: flushes poll it,
    // and need not contend with the worker for its lock.
    bool busy() const { return busy_.load(std::memory_order_acquire); }
    // Checkpoints finished so far, passive or not.
    std::uint64_t finished() const;

private:
    void run();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool stopping_ = false;
    bool passiveWanted_ = false;  // these four are guarded by mutex_
    bool running_ = false;
    std::uint64_t fullAsked_ = 0;  // tickets of runNow()
    std::uint64_t fullDone_ = 0;
    bool fullOk_ = false;
    std::string fullError_;
    std::uint64_t finished_ = 0;
    std::atomic<bool> busy_{false};
    std::thread thread_;  // last: starts after everything it reads is set up
};

}  // namespace platform::store
