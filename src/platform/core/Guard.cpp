#include "platform/core/Guard.h"

#include "platform/core/Log.h"

#include <exception>

namespace platform::detail {

void reportEscaped(std::string_view what) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            log::error("{} failed: {}", what, e.what());
        } catch (...) {
            log::error("{} failed with an unknown exception", what);
        }
    } catch (...) {
        // The log itself failed (no memory): there is nobody left to tell.
    }
}

}  // namespace platform::detail
