/*
 * Drives a list of jobs on child processes and turns each outcome, be it an answer, a crash, a
 * timeout or a failed start, into a call of done. run() is the loop: it starts workers with spawn,
 * hands out jobs with give, waits in poll, takes answers through receive and ends workers through
 * retire. A worker's job member names the run it owes: receive clears it before reporting, and
 * retire reports what is still set, so no job is reported twice. Workers leave the list only at
 * the end of a round, which keeps indices valid during it.
 */
#include "game/validation/ValidationPool.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

extern char** environ;

namespace game::validation {

namespace {

// A worker's answer is one short line; anything longer is not one.
constexpr std::size_t kLongestLine = 4096;
// How long a worker that closed its end may take to exit before it is killed.
constexpr auto kExitGrace = std::chrono::seconds(2);

// The words are made to follow "its worker" in retire, as in "its worker exited with code 2".
std::string describeStatus(int status) {
    if (WIFSIGNALED(status))
        return fmt::format("killed by signal {} ({})", WTERMSIG(status),
                           ::strsignal(WTERMSIG(status)));
    if (WIFEXITED(status)) return fmt::format("exited with code {}", WEXITSTATUS(status));
    return "stopped";
}

// Waits for the worker to end, killing it after `grace`; how it ended.
std::string reap(pid_t pid, std::chrono::milliseconds grace) {
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + grace;
    while (true) {
        // WNOHANG gives 0 while the worker still runs, so the loop looks again every 5 ms until
        // the grace is over. A grace of 0 means one look and then the kill.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return describeStatus(status);
        if (r < 0 && errno != EINTR) return "lost";
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    // The killed child must still be collected, or it would stay behind as a zombie.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return "lost";
    return describeStatus(status);
}

}  // namespace

ValidationRun unfinishedRun(const RunJob& job, std::string why) {
    ValidationRun r{.level = job.level, .vehicle = job.vehicle};
    r.trouble = std::move(why);
    return r;
}

ValidationPool::ValidationPool(PoolDef def) : def_(std::move(def)) {
}

ValidationPool::~ValidationPool() {
    for (Worker& w : workers_) {
        ::shutdown(w.socket, SHUT_WR);  // no more runs: the worker ends by itself
        ::close(w.socket);
        // Workers are waited for one after another, each for up to two seconds; one still busy
        // with a run by then is killed.
        reap(w.pid, kExitGrace);
    }
}

bool ValidationPool::spawn(std::string& error) {
    if (def_.command.empty()) {
        error = "no worker program";
        return false;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = fmt::format("cannot make a socket for a worker: {}", std::strerror(errno));
        return false;
    }
    // The worker's end becomes its standard input and output; ours stays close-on-exec
    // so no later worker holds it open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lack the close-on-exec flag, so they live on in the worker while the
    // original descriptors close there.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : def_.command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc =
        ::posix_spawn(&pid, def_.command[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (rc != 0) {
        ::close(ends[0]);
        error = fmt::format("cannot start the worker {}: {}", def_.command[0], std::strerror(rc));
        return false;
    }
    workers_.push_back(Worker{.pid = pid, .socket = ends[0]});
    return true;
}

bool ValidationPool::give(Worker& w, std::size_t index, const std::vector<RunJob>& jobs) {
    const std::string line = jobLine(jobs[index]) + "\n";
    // Set before sending, so that after a failed send retire finds the job still assigned and
    // reports it as failed.
    w.job = index;
    w.deadline = Clock::now() + def_.runTimeout;
    // No SIGPIPE from a worker that is gone: its end shows up as a hang-up in poll.
    return ::send(w.socket, line.data(), line.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(line.size());
}

std::optional<std::string> ValidationPool::receive(Worker& w, const std::vector<RunJob>& jobs,
                                                   const Done& done) {
    char buffer[kLongestLine];
    const ssize_t n = ::read(w.socket, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
    // End of stream or a read error: the empty reason makes retire wait for the exit and tell how
    // the worker ended.
    if (n <= 0) return std::string();
    w.received.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    // One read may bring part of a line or several lines; an unfinished part stays in received
    // until its newline comes.
    while ((end = w.received.find('\n')) != std::string::npos) {
        const std::string line = w.received.substr(0, end);
        w.received.erase(0, end + 1);
        const std::optional<ValidationRun> run = parseRunLine(line);
        // An answer counts only while a run is owed and when its level and vehicle match that run.
        // A second line in the same read is refused, as the first one has cleared job.
        if (!w.job || !run || run->level != jobs[*w.job].level ||
            run->vehicle != jobs[*w.job].vehicle)
            return fmt::format("answered \"{}\"", line.substr(0, 80));
        const std::size_t index = *w.job;
        w.job.reset();
        done(index, *run);
    }
    if (w.received.size() > kLongestLine) return std::string("answered with an endless line");
    return std::nullopt;
}

void ValidationPool::retire(Worker& w, const std::string& why, const std::vector<RunJob>& jobs,
                            const Done& done) {
    ::close(w.socket);
    // An empty reason leaves the worker two seconds to exit, so that its own status can be told;
    // any other reason kills it after a single look.
    const std::string ended = reap(
        w.pid, why.empty() ? std::chrono::milliseconds(kExitGrace) : std::chrono::milliseconds(0));
    if (!w.job) return;
    const RunJob& job = jobs[*w.job];
    const std::string trouble = fmt::format("its worker {}", why.empty() ? ended : why);
    platform::log::error("validate-levels: level {} vehicle {}: {}", job.level, job.vehicle,
                         trouble);
    done(*w.job, unfinishedRun(job, trouble));
}

void ValidationPool::run(const std::vector<RunJob>& jobs, const Done& done) {
    std::size_t next = 0, finished = 0;
    // receive and retire both report through this wrapper, so finished counts each reported job
    // and can end the loop.
    const Done counted = [&](std::size_t index, ValidationRun run) {
        ++finished;
        done(index, std::move(run));
    };
    // Every death of a working worker finishes its run, so this many starts is enough.
    std::size_t startsLeft = static_cast<std::size_t>(std::max(1, def_.workers)) + jobs.size();
    std::string startError;
    std::vector<std::pair<std::size_t, std::string>> leaving;  // worker index, why
    const auto handOn = [&](Worker& w) {
        if (next < jobs.size()) {
            const std::size_t index = next++;
            if (!give(w, index, jobs)) return false;
        } else {
            ::shutdown(w.socket, SHUT_WR);  // nothing left: it ends by itself
        }
        return true;
    };

    while (finished < jobs.size()) {
        while (next < jobs.size() && workers_.size() < static_cast<std::size_t>(def_.workers) &&
               startsLeft > 0) {
            // With 2 workers and 5 jobs there are 7 starts in all.
            --startsLeft;
            if (!spawn(startError)) {
                platform::log::error("validate-levels: {}", startError);
                startsLeft = 0;
                break;
            }
            if (!handOn(workers_.back())) leaving.push_back({workers_.size() - 1, ""});
        }
        if (workers_.empty()) {
            // Each job handed out has been reported by now, so only those never given to a worker
            // are failed here.
            const std::string why =
                startError.empty() ? "no worker was left to drive it" : startError;
            while (next < jobs.size()) {
                const std::size_t index = next++;
                counted(index, unfinishedRun(jobs[index], why));
            }
            break;
        }

        std::vector<pollfd> polled;
        auto wake = Clock::time_point::max();
        for (const Worker& w : workers_) {
            polled.push_back(pollfd{.fd = w.socket, .events = POLLIN, .revents = 0});
            if (w.job) wake = std::min(wake, w.deadline);
        }
        int timeout = -1;
        if (wake != Clock::time_point::max()) {
            // Rounded up, since 0.4 ms cut down to 0 would make poll return at once, over and
            // over, until the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        // With a worker already leaving, the wait is skipped; revents are then still 0 and the
        // round goes on to retire it.
        if (leaving.empty() && ::poll(polled.data(), polled.size(), timeout) < 0 &&
            errno != EINTR) {
            platform::log::error("validate-levels: waiting for the workers: {}",
                                 std::strerror(errno));
            for (std::size_t i = 0; i < workers_.size(); ++i)
                leaving.push_back({i, "could not be waited for"});
        }
        const auto now = Clock::now();
        for (std::size_t i = 0; i < workers_.size(); ++i) {
            Worker& w = workers_[i];
            // A worker already in leaving is passed over, since a second entry with its index
            // would erase the wrong worker.
            if (std::any_of(leaving.begin(), leaving.end(), [i](auto& l) { return l.first == i; }))
                continue;
            if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const bool hadJob = w.job.has_value();
                if (std::optional<std::string> why = receive(w, jobs, counted)) {
                    leaving.push_back({i, std::move(*why)});
                    continue;
                }
                // Only a worker that has just finished a run is handed the next; an idle one has
                // already been told to end.
                if (hadJob && !w.job && !handOn(w)) {
                    leaving.push_back({i, ""});
                    continue;
                }
            }
            // Checked after reading, so an answer read in this round still counts even if its
            // deadline has passed.
            if (w.job && now >= w.deadline)
                leaving.push_back(
                    {i, fmt::format("took longer than {} s over it and was stopped",
                                    std::chrono::duration<double>(def_.runTimeout).count())});
        }
        // Back to front, so the indices still name the same workers.
        std::sort(leaving.begin(), leaving.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [i, why] : leaving) {
            // Taken off the list before retire, so the next round sees the free place. With 0 and
            // 2 leaving, 2 goes first and 0 keeps its index.
            Worker gone = std::move(workers_[i]);
            workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(i));
            retire(gone, why, jobs, counted);
        }
        leaving.clear();
    }
}

}  // namespace game::validation
