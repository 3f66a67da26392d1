#include "platform/services/SpawnLauncher.h"

#include "platform/core/Log.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace platform::services {
namespace {

// RAII owner of spawn attributes.
class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attr_) == 0; }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attr_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    // The child starts with no blocked signals and default handlers, whatever the
    // game has set up for itself.
    bool resetSignals() {
        if (!ok_) return false;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        return posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
               posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) ==
                   0;
    }
    const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_{};
    bool ok_ = false;
};

}  // namespace

SpawnLauncher::SpawnLauncher(std::string program) : program_(std::move(program)) {
}

SpawnLauncher::~SpawnLauncher() {
    reapFinished();
}

bool SpawnLauncher::launch(const std::string& address) {
    reapFinished();
    SpawnAttributes attributes;
    if (!attributes.resetSignals()) {
        log::error("Cannot open address: spawn attributes failed");
        return false;
    }
    // posix_spawnp takes char* const[]; the strings outlive the call and are not written.
    std::string program = program_;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, attributes.get(), argv, environ);
    if (rc != 0) {
        log::error("Cannot open address: starting {} failed: {}", program_, std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

std::size_t SpawnLauncher::reapFinished() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || r < 0;  // finished, or not ours to wait for any more
    });
    return children_.size();
}

}  // namespace platform::services
