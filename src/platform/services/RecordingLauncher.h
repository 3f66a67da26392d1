// Opens nothing; remembers what it was asked to open. For tests and headless runs.
#pragma once

#include "platform/services/AddressLauncher.h"

#include <string>
#include <vector>

namespace platform::services {

class RecordingLauncher : public AddressLauncher {
public:
    bool launch(const std::string& address) override;
    // Every address launch() received, oldest first.
    const std::vector<std::string>& openedAddresses() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace platform::services
