// A fresh folder under the system's temp folder, removed with everything in it when
// it goes (its permissions given back first, so a folder made read-only goes too).
// For tests, benchmarks and throw-away runs.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class ScratchFolder {
public:
    // `prefix` starts the folder's name, so a leftover says whose it was.
    explicit ScratchFolder(std::string_view prefix = "curbside") {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string();
        pattern.append("-XXXXXX");
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder under " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace platform
