// Opens addresses with "xdg-open ADDRESS", started by posix_spawnp with an argument vector:
// no shell ever sees the address.
#pragma once

#include "platform/services/AddressLauncher.h"

#include <string>
#include <vector>

namespace platform::services {

class SpawnLauncher : public AddressLauncher {
public:
    // program: looked up on PATH. Tests pass a harmless one.
    explicit SpawnLauncher(std::string program = "xdg-open");
    // Reaps the children that have finished; any still running are left to init.
    ~SpawnLauncher() override;

    SpawnLauncher(const SpawnLauncher&) = delete;
    SpawnLauncher& operator=(const SpawnLauncher&) = delete;

    // Returns once the program has started; does not wait for it.
    bool launch(const std::string& address) override;
    // Reaps the children that have finished (every launch does too); returns how many
    // are still running.
    std::size_t reapFinished();

private:
    std::string program_;
    std::vector<int> children_;  // pids not yet reaped
};

}  // namespace platform::services
