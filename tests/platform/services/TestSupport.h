// Small helpers shared by the services tests.
#pragma once

#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace platform::services::test {

using TempFolder = platform::ScratchFolder;

// Binary mode keeps every byte as stored, and a file that cannot be opened reads as an empty
// string.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream closes on return, so the whole text can be read back
// right after the call.
inline void writeFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Log lines of one severity that contain every one of the given pieces.
template <class... Pieces>
std::size_t linesWith(log::Severity severity, const Pieces&... pieces) {
    // A piece may sit anywhere in the line and in any order. With no pieces at all the fold is
    // true, so every line of the severity counts.
    const auto lines = log::history();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.severity == severity &&
               ((l.text.find(std::string_view(pieces)) != std::string::npos) && ...);
    }));
}

// Shorthand for linesWith() at error severity; the same matching rules apply.
template <class... Pieces>
std::size_t errorsWith(const Pieces&... pieces) {
    return linesWith(log::Severity::Error, pieces...);
}

}  // namespace platform::services::test
