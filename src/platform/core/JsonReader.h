// Reads JSON that comes from outside (content files, scripts, downloaded answers)
// within limits that keep it from hurting the game: the nesting is capped, since a
// deep document overflows the stack of whatever walks it recursively (dump() does),
// and a number beyond a double is an error like any other, not an exception. Each
// error says where it happened: the path to the value and the byte.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct JsonError {
    std::string what;   // "number 1e999 is too large", "nested deeper than 32 levels", ...
    std::string where;  // the value's path, "objects[12].size"; empty for the whole text
    std::size_t byte = 0;

    // "objects[12].size: number 1e999 is too large (byte 345)"
    std::string describe() const;
};

class JsonReader {
public:
    static constexpr int kDefaultMaxDepth = 64;

    explicit JsonReader(int maxDepth = kDefaultMaxDepth) : maxDepth_(maxDepth) {}

    // The parsed value, or nothing with error() telling why. Never throws for bad
    // input.
    std::optional<nlohmann::json> read(std::string_view text);
    const JsonError& error() const { return error_; }

private:
    int maxDepth_;
    JsonError error_;
};

}  // namespace platform
