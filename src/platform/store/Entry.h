// A stored preference as the store lists it, and its JSON rendering for --dump-prefs.
#pragma once

#include "platform/store/Kind.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace platform::store {

// The alternative index always matches Kind: int32, float, UTF-8 text.
using Value = std::variant<std::int32_t, float, std::string>;

struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    Value value;

    bool operator==(const Entry&) const = default;
};

// One compact JSON object, keys in the order given:
//   {"MusicChange":{"kind":"float","value":0.5},"TotalEarning":{"kind":"int","value":2000}}
// A float is written so that parsing it as a double and narrowing to float gives the
// same bits back, in the shortest form that does so (0.1f prints as 0.1). Non-finite
// floats have no JSON form and print as null. Invalid UTF-8 in keys or text is
// replaced by U+FFFD instead of failing the whole dump.
std::string renderJson(std::span<const Entry> entries);

}  // namespace platform::store
