// The three kinds of value a preference can hold. The names are what the store
// file, the key table and the --dump-prefs output spell.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::store {

enum class Kind : std::uint8_t { Int, Float, Text };

constexpr std::string_view toString(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Text:
            return "text";
    }
    return "unknown";
}

// Exact, case-sensitive match of a name toString gives; nullopt for anything else.
constexpr std::optional<Kind> parse(std::string_view name) {
    for (Kind kind : {Kind::Int, Kind::Float, Kind::Text}) {
        if (toString(kind) == name) return kind;
    }
    return std::nullopt;
}

}  // namespace platform::store
