/*
 * Appends each address to a list and reports success, so callers go on as if it had opened.
 */
#include "platform/services/RecordingLauncher.h"

namespace platform::services {

bool RecordingLauncher::launch(const std::string& address) {
    opened_.push_back(address);
    return true;
}

}  // namespace platform::services
