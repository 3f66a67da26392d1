// Writing a whole file so that a reader, or a kill at any moment, sees the old
// content or the new one and never half of one: a temporary file beside it, flushed
// to disk, then renamed over it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::services {

// False, with why in error, when the file could not be replaced; the old one stays.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string& error);

}  // namespace platform::services
