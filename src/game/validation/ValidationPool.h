// Worker processes that drive validation runs side by side (see ValidationWorker.h for
// what a worker answers). Each worker is given one run at a time over a socket on its
// standard input and output. A worker that dies, answers nonsense or takes longer than
// the run timeout is stopped, its run reported as failed with the reason, and a new
// worker takes over the runs still to come.
#pragma once

#include "game/validation/LevelValidator.h"
#include "game/validation/ValidationWorker.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game::validation {

struct PoolDef {
    std::vector<std::string> command;  // the worker program and its arguments
    int workers = 2;
    std::chrono::milliseconds runTimeout{std::chrono::seconds(60)};
};

class ValidationPool {
public:
    explicit ValidationPool(PoolDef def);
    ~ValidationPool();
    ValidationPool(const ValidationPool&) = delete;
    ValidationPool& operator=(const ValidationPool&) = delete;

    using Done = std::function<void(std::size_t job, ValidationRun run)>;
    // Drives every job and returns once each has been reported to done, exactly once,
    // in the order the runs end. Never waits longer than the run timeout on a worker.
    void run(const std::vector<RunJob>& jobs, const Done& done);

private:
    using Clock = std::chrono::steady_clock;
    struct Worker {
        pid_t pid = -1;
        int socket = -1;
        std::string received{};
        std::optional<std::size_t> job{};
        Clock::time_point deadline{};
    };

    bool spawn(std::string& error);
    bool give(Worker& w, std::size_t index, const std::vector<RunJob>& jobs);
    // Reads what the worker sent and reports the runs it finished; why the worker must
    // go when it is gone ("": its exit tells) or broke the protocol.
    std::optional<std::string> receive(Worker& w, const std::vector<RunJob>& jobs,
                                       const Done& done);
    // Stops the worker and says why in its run, if it had one ("": how it ended).
    void retire(Worker& w, const std::string& why, const std::vector<RunJob>& jobs,
                const Done& done);

    PoolDef def_;
    std::vector<Worker> workers_;
};

// The failed run reported for a job no worker could finish.
ValidationRun unfinishedRun(const RunJob& job, std::string why);

}  // namespace game::validation
