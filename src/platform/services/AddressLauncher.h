// Hands an address to the system (its browser) or, in tests and headless runs, records it.
#pragma once

#include <string>

namespace platform::services {

class AddressLauncher {
public:
    virtual ~AddressLauncher() = default;
    // Receives only addresses AppServices::openAddress has checked and mapped.
    // Returns false, after logging why, when the address could not be handed over.
    // Main thread only.
    virtual bool launch(const std::string& address) = 0;
};

}  // namespace platform::services
