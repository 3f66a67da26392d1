// Names for files kept aside (a damaged store, an unusable cache): the local time in
// the name, so that each one kept has its own and they sort by when they were kept.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// "20250314-093005": the local time to the second.
std::string fileStamp();

// <file><tag><stamp>, with "-2", "-3", ... added while taken(name) says the name is in
// use (by default: something exists there).
std::filesystem::path keptName(const std::filesystem::path& file, const std::string& tag,
                               const std::function<bool(const std::filesystem::path&)>& taken = {});

}  // namespace platform
